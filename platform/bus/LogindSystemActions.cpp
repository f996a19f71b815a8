#include "platform/bus/LogindSystemActions.h"

#include <QDBusMessage>

#include <unistd.h>

namespace os2 {

namespace {

const char* const kLogindService = "org.freedesktop.login1";
const char* const kLogindPath = "/org/freedesktop/login1";
const char* const kLogindInterface = "org.freedesktop.login1.Manager";
// Long enough for the user to answer an authorisation prompt.
const int kLogindTimeoutMs = 120000;

bool underTest()
{
    return !qEnvironmentVariableIsEmpty("QOR_TEST");
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

LogindSystemActions::LogindSystemActions() = default;

LogindSystemActions::LogindSystemActions(const QDBusConnection& connection)
    : m_connection(connection)
{
}

QString LogindSystemActions::methodFor(SystemAction action)
{
    switch (action) {
    case SystemAction::PowerOff: return QStringLiteral("PowerOff");
    case SystemAction::Reboot: return QStringLiteral("Reboot");
    // logind knows one sleep state that keeps memory powered.
    case SystemAction::Suspend:
    case SystemAction::Standby: return QStringLiteral("Suspend");
    case SystemAction::FileSystemShutdown:
    case SystemAction::LogOut: return QString();
    }
    return QString();
}

bool LogindSystemActions::perform(SystemAction action, const QString& origin, QString* error)
{
    Q_UNUSED(origin);
    if (underTest() && (!m_connection || !m_connection->baseService().isEmpty()))
        return fail(error, QStringLiteral("the machine is never acted on under test"));
    // Ending a login session from outside would end its programs unasked: only the suite's
    // own session is left, and it takes the request itself.
    if (action == SystemAction::LogOut)
        return fail(error, QStringLiteral("not in a session of the suite: there is no session to leave"));
    if (action == SystemAction::FileSystemShutdown) {
        // The system keeps its file systems consistent; all that is left is to flush them.
        sync();
        return true;
    }
    QDBusConnection connection = m_connection ? *m_connection : QDBusConnection::systemBus();
    if (!connection.isConnected())
        return fail(error, QStringLiteral("no system bus: %1").arg(connection.lastError().message()));
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kLogindService), QString::fromLatin1(kLogindPath),
                                                       QString::fromLatin1(kLogindInterface), methodFor(action));
    call << true; // interactive: logind may ask the user for authorisation
    const QDBusMessage reply = connection.call(call, QDBus::Block, kLogindTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return fail(error, QStringLiteral("%1: %2").arg(reply.errorName(), reply.errorMessage()));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return fail(error, QStringLiteral("no answer from logind"));
    return true;
}

} // namespace os2

// The process's real backend, as the system-actions service loads it (SystemActions.h).
extern "C" __attribute__((visibility("default"))) os2::SystemActionsBackend* QorLogindSystemActions()
{
    static os2::LogindSystemActions logind;
    return &logind;
}
