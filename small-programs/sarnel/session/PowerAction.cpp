/*
 * Performs the session's chosen power action after its programs have ended, reporting through
 * status, cancellable and finished. Start chooses the path: turnoff runs the power tool when its
 * file is executable, poweroff and reboot call the system-actions service directly, and anything
 * else only finishes. While the tool runs, all it has written is kept and recounted on each read
 * to give the seconds left; Cancel kills the tool only while that count is above zero.
 */
#include "small-programs/sarnel/session/PowerAction.h"

#include "platform/os/SystemActions.h"
#include "settings/Translate.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace sarnel {

namespace {

// The power tool's /Poweroff- counts down three times ten seconds: before power management is
// enabled, before the system's shutdown, before the power goes.
constexpr int kCountdownSeconds = 30;

} // namespace

TPowerAction::TPowerAction(QString action, QString powerTool, QObject* parent)
    : QObject(parent), m_action(std::move(action)), m_powerTool(std::move(powerTool))
{
    m_tool.setProcessChannelMode(QProcess::SeparateChannels);
    // Only standard output carries the countdown; error output is discarded so it never mixes into
    // the count.
    m_tool.setStandardErrorFile(QProcess::nullDevice());
    connect(&m_tool, &QProcess::readyReadStandardOutput, this, [this] {
        // The whole output is kept because SecondsLeft recounts from the start, so a line that
        // arrives in pieces is counted whole.
        m_written += m_tool.readAllStandardOutput();
        if (m_cancelled)
            return;
        const int left = SecondsLeft(m_written);
        emit status(qor::Translate(QStringLiteral("sessionEndTurningOff"),
                                   QStringLiteral("The computer is turned off in %1 s."))
                        .arg(left));
        // Counted out, the tool turns the computer off: nothing is left to cancel.
        if (left == 0)
            emit cancellable(false);
    });
    // Reached after a normal end, a crash or Cancel's kill alike; the cancel offer is withdrawn
    // before the final status.
    connect(&m_tool, &QProcess::finished, this, [this](int code, QProcess::ExitStatus how) {
        emit cancellable(false);
        if (m_cancelled) {
            emit status(qor::Translate(QStringLiteral("sessionEndTurnOffCancelled"),
                                       QStringLiteral("Cancelled: the computer is not turned off.")));
        } else if (how != QProcess::NormalExit || code != 0) {
            std::fprintf(stderr, "sessionend: the power tool ended with %d\n", how == QProcess::NormalExit ? code : -1);
        }
        emit finished();
    });
    // Only a failed start is handled here; with the tool unusable the turn-off falls back to the
    // service's power-off, whose queued finished ends the action.
    connect(&m_tool, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        std::fprintf(stderr, "sessionend: %s could not be started\n", qPrintable(m_powerTool));
        emit cancellable(false);
        perform(true, QStringLiteral("shutdown.exe"));
    });
}

// Example: a line of ten blanks and 10 dots plus a line of ten blanks and 4 dots count 14, leaving
// 16 seconds; 30 or more dots give 0.
int TPowerAction::SecondsLeft(const QByteArray& written)
{
    int counted = 0;
    for (QByteArray line : written.split('\n')) {
        line.replace('\r', QByteArray());
        // An eleventh blank, or any character other than a dot after the ten blanks, rules the
        // whole line out.
        if (line.startsWith("          ") && line.size() > 10
            && std::all_of(line.begin() + 10, line.end(), [](char c) { return c == '.'; }))
            counted += int(line.size()) - 10;
    }
    return std::max(0, kCountdownSeconds - counted);
}

void TPowerAction::Start()
{
    if (m_action == u"turnoff") {
        const QFileInfo tool(m_powerTool);
        if (tool.isFile() && tool.isExecutable()) {
            emit status(qor::Translate(QStringLiteral("sessionEndTurningOff"),
                                       QStringLiteral("The computer is turned off in %1 s."))
                            .arg(kCountdownSeconds));
            // The session has ended: the tool's power-off is performed, not handed to it again.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("QOR_SESSION_PID"));
            env.remove(QStringLiteral("QOR_SESSION_ID"));
            m_tool.setProcessEnvironment(env);
            m_tool.start(m_powerTool, {QStringLiteral("/Poweroff-")});
            emit cancellable(true);
            return;
        }
        perform(true, QStringLiteral("shutdown.exe"));
        return;
    }
    if (m_action == u"poweroff" || m_action == u"reboot") {
        perform(m_action == u"poweroff", QStringLiteral("qor-session"));
        return;
    }
    // A logout has nothing to perform; finished is queued so it is never emitted from inside
    // Start.
    QTimer::singleShot(0, this, &TPowerAction::finished);
}

void TPowerAction::Cancel()
{
    if (m_cancelled || m_tool.state() == QProcess::NotRunning || SecondsLeft(m_written) == 0)
        return;
    m_cancelled = true;
    std::fprintf(stderr, "sessionend: the user cancelled the turn-off\n");
    // At once, before its next step: a tool asked to end might still take it.
    m_tool.kill();
}

void TPowerAction::perform(bool powerOff, const QString& origin)
{
    emit status(powerOff ? qor::Translate(QStringLiteral("sessionEndPowerOff"), QStringLiteral("The computer is turned off."))
                         : qor::Translate(QStringLiteral("sessionEndReboot"), QStringLiteral("The computer restarts.")));
    // The session has ended: the action is performed now, not handed to it again.
    qunsetenv("QOR_SESSION_PID");
    QString error;
    // A failure is only logged; finished still follows, so the session's end is not held up.
    if (!os2::PerformSystemAction(powerOff ? os2::SystemAction::PowerOff : os2::SystemAction::Reboot, origin, &error))
        std::fprintf(stderr, "sessionend: %s failed: %s\n", powerOff ? "poweroff" : "reboot", qPrintable(error));
    QTimer::singleShot(0, this, &TPowerAction::finished);
}

} // namespace sarnel
