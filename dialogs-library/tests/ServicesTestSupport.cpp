#include "dialogs-library/tests/ServicesTestSupport.h"

#include "platform/os/Paths.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace servicestest {

namespace {

// Long enough for any step; a script that waits longer closes what is open so that the
// export returns and the test fails instead of hanging.
constexpr int kMaxIdleTicks = 500; // 10 s

} // namespace

// The title comes first, then each non-empty QLabel found among all descendants. For example, a
// box titled "Error" with one label gives "Error|<label>", which the tests check with
// startsWith("Error|").
QString WindowTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char('|'));
}

// The timer has no parent and starts at once, so a script must be built before the export that
// opens the windows is called.
ModalScript::ModalScript(QStringList formNames) : m_formNames(std::move(formNames)), m_timer(new QTimer)
{
    m_timer->setInterval(20);
    QObject::connect(m_timer, &QTimer::timeout, [this] { tick(); });
    m_timer->start();
}

ModalScript::~ModalScript()
{
    // Deleting the timer stops the callbacks that capture this before the script goes away.
    delete m_timer;
}

ModalScript& ModalScript::on(const QString& objectName, std::function<void(QWidget*)> act)
{
    // Steps are consumed first in, first out, and returning *this lets calls be chained.
    m_steps.append({objectName, std::move(act)});
    return *this;
}

ModalScript& ModalScript::box(QString* texts)
{
    // An empty name matches any modal window not listed in m_formNames. The caller's QString must
    // outlive the script.
    return on(QString(), [texts](QWidget* window) {
        *texts = WindowTexts(window);
        window->close();
    });
}

void ModalScript::tick()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (m_steps.isEmpty()) {
        // A form that outlives its steps would keep the export, and the test, waiting.
        if (modal && m_formNames.contains(modal->objectName()) && ++m_idleTicks > kMaxIdleTicks) {
            ADD_FAILURE() << "the form stayed open: " << modal->objectName().toStdString();
            // Only a QDialog can be ended this way; any other modal widget stays open.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(0);
            // Resetting the count gives a form that stays open another 10 s before a second
            // failure.
            m_idleTicks = 0;
        }
        return;
    }
    const Step& step = m_steps.first();
    // The window must be visible. A step with an empty name never takes a listed form, so a box
    // step cannot act on the form itself.
    const bool matches = modal && modal->isVisible()
                         && (step.name.isEmpty() ? !m_formNames.contains(modal->objectName())
                                                 : modal->objectName() == step.name);
    if (!matches) {
        if (++m_idleTicks > kMaxIdleTicks) {
            ADD_FAILURE() << "no modal window for the step " << step.name.toStdString();
            // Clearing drops every remaining step, so pending() then reports 0; ADD_FAILURE has
            // already failed the test.
            m_steps.clear();
            // Every visible top-level dialog is ended so the export's modal loop can return.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                    dialog->done(0);
        }
        return;
    }
    m_idleTicks = 0;
    // Acted on from a call of its own: a window the step opens runs a modal loop, and this
    // timer would not fire again inside its own handler.
    QPointer<QWidget> window = modal;
    // takeFirst removes the step now, so later ticks wait for the next step. The QPointer skips
    // the action if the window was deleted before the zero-delay call ran.
    QTimer::singleShot(0, [act = m_steps.takeFirst().act, window] {
        if (window)
            act(window);
    });
}

void SetCurrentFolder(const QString& folder)
{
    const QString full = os2::FullPath(folder);
    // When DriveNumber yields 0, the default disk is left as it is and only the folder is set.
    if (const os2::ULONG drive = os2::DriveNumber(full))
        os2::DosSetDefaultDisk(drive);
    os2::DosSetCurrentDir(full);
}

void ServicesTest::SetUp()
{
    // qgetenv gives a null array when a variable is unset, and TearDown relies on that.
    m_oldSessionLog = qgetenv("QOR_SESSION_LOG");
    m_oldActionsLog = qgetenv("QOR_SYSTEM_ACTIONS_LOG");
    qputenv("QOR_SESSION_LOG", QFile::encodeName(drive.host(QStringLiteral("sessions.log"))));
    qputenv("QOR_SYSTEM_ACTIONS_LOG", QFile::encodeName(drive.host(QStringLiteral("actions.log"))));
    drive.mkdir(QStringLiteral("qor/QORConf"));
    clock = std::make_unique<os2::ManualClock>(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    // Tests read how long the library slept through clock->sleptMilliseconds.
    os2::SetClock(clock.get());
    SetCurrentFolder(QStringLiteral("C:\\"));
}

void ServicesTest::TearDown()
{
    // The library's clock is cleared here, before the fixture frees the unique_ptr it points to.
    os2::SetClock(nullptr);
    m_realSessions.reset();
    // A null value means the variable was unset. An empty one was set, and is restored as empty.
    if (m_oldSessionLog.isNull())
        qunsetenv("QOR_SESSION_LOG");
    else
        qputenv("QOR_SESSION_LOG", m_oldSessionLog);
    if (m_oldActionsLog.isNull())
        qunsetenv("QOR_SYSTEM_ACTIONS_LOG");
    else
        qputenv("QOR_SYSTEM_ACTIONS_LOG", m_oldActionsLog);
}

QVector<os2::SessionStart> ServicesTest::Starts() const
{
    return os2::ReadSessionLog(drive.host(QStringLiteral("sessions.log")));
}

QStringList ServicesTest::Actions() const
{
    QStringList actions;
    // This reads the same host path that SetUp put in QOR_SYSTEM_ACTIONS_LOG. A missing log gives
    // an empty list.
    QFile log(drive.host(QStringLiteral("actions.log")));
    if (!log.open(QIODevice::ReadOnly))
        return actions;
    // "time, process, action, origin"
    for (const QByteArray& line : log.readAll().split('\n'))
        if (!line.isEmpty())
            actions << QString::fromUtf8(line).section(QStringLiteral(", "), 2, 2);
    return actions;
}

void ServicesTest::UseRealSessions()
{
    // A log named by the environment would record the starts instead.
    qunsetenv("QOR_SESSION_LOG");
    // A second call keeps the existing ScopedRealSessions. TearDown restores the unset variable.
    if (!m_realSessions)
        m_realSessions = std::make_unique<os2::ScopedRealSessions>();
}

QString ServicesTest::LibraryCurrentFolder() const
{
    return os2::CurrentFolder();
}

void ServicesTest::Executable(const QString& relative, const QByteArray& contents)
{
    drive.write(relative, contents);
    // The file gets owner read, write and execute only.
    QFile::setPermissions(drive.host(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void ServicesTest::InstallNuvap()
{
    Executable(QStringLiteral("qor/Utils/Nuvap/nuvap"));
}

} // namespace servicestest
