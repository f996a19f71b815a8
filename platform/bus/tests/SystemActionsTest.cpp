/*
 * Tests the system-actions service and its logind backend. Under QOR_TEST the chosen backend
 * records each action in the file named by QOR_SYSTEM_ACTIONS_LOG. Power-off, reboot, log-out and
 * the power tool's turn-off are instead sent as a signal to the process named by QOR_SESSION_PID
 * when that process runs a program named qor-session, and that script notes which request arrived.
 * A table pins how the backend is chosen from four environment variables. LogindSystemActions must
 * refuse the machine under test; over a private peer connection to a fake Manager on its own
 * thread, it must send each call as interactive and report refusals and a lost connection.
 */
#include "platform/bus/LogindSystemActions.h"
#include "platform/os/SystemActions.h"
#include "platform/testing/Processes.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QDir>
#include <QDBusConnection>
#include <QDBusServer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

using namespace os2;
using qor::testing::ProcessRuns;
using qor::testing::ReadSmallFile;
using qor::testing::WaitForEnd;
using qor::testing::WaitUntil;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    // Saves the variable's prior value, and whether it was set, before changing it; a null value
    // unsets the variable. name is kept as a pointer, so it must outlive the object, as string
    // literals do.
    void set(const char* name, const char* value)
    {
        m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        // Restores the newest change first, so a variable set twice ends with the value it had
        // before the first set.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved { const char* name; QByteArray value; bool wasSet; };
    std::vector<Saved> m_saved;
};

} // namespace

TEST(SystemActions, TestsRecordByDefault)
{
    QTemporaryDir dir;
    ScopedEnv env;
    // Only the log path is set: QOR_TEST, which the suite's environment sets as a later test
    // asserts, already makes record the backend.
    env.set("QOR_SYSTEM_ACTIONS_LOG", QFile::encodeName(dir.filePath(QStringLiteral("actions.log"))).constData());
    EXPECT_EQ(CurrentSystemActions().name(), QStringLiteral("record"));
    // Seeded so that the check below shows a success clears an error left from before.
    QString error = QStringLiteral("stale");
    ASSERT_TRUE(PerformSystemAction(SystemAction::PowerOff, QStringLiteral("nuvap /Poweroff-"), &error));
    EXPECT_TRUE(error.isEmpty());
    // Called without an error pointer; on success it still writes a line.
    ASSERT_TRUE(PerformSystemAction(SystemAction::Standby, QStringLiteral("QORSHUTDOWNDLG")));

    QFile log(dir.filePath(QStringLiteral("actions.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Each record ends with a newline, so split leaves an empty last piece.
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest
    // A line holds the timestamp, a field ending in this process's id in brackets, the action's
    // name and the origin, separated by commas, with the origin written as given.
    const QList<QByteArray> fields = lines[0].split(',');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_FALSE(QDateTime::fromString(QString::fromUtf8(fields[0]), Qt::ISODateWithMs).isNull()) << fields[0].constData();
    EXPECT_TRUE(fields[1].trimmed().endsWith(QByteArray("[") + QByteArray::number(getpid()) + "]"));
    EXPECT_EQ(fields[2].trimmed(), "poweroff");
    EXPECT_EQ(fields[3].trimmed(), "nuvap /Poweroff-");
    EXPECT_TRUE(lines[1].endsWith(", standby, QORSHUTDOWNDLG"));
}

TEST(SystemActions, PowerOffRebootAndLogoutAreHandedToTheSession)
{
    // A stand-in qor-session that notes the request it got, and another program that must be
    // left alone.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("qor-session"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The traps are installed before "up" is written, and the script then lives about ten
        // seconds (100 sleeps of 0.1 s). USR2 notes poweroff, RTMIN+1 reboot, USR1 logout and
        // RTMIN+2 turnoff, each then exiting. Because the test waits for "up", a signal sent
        // afterwards is caught rather than killing bash without a note.
        file.write("#!/bin/bash\ntrap 'echo poweroff > \"$1\"; exit 0' USR2\n"
                   "trap 'echo reboot > \"$1\"; exit 0' RTMIN+1\n"
                   "trap 'echo logout > \"$1\"; exit 0' USR1\n"
                   "trap 'echo turnoff > \"$1\"; exit 0' RTMIN+2\necho up > \"$1\"\n"
                   "i=0; while [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n");
        file.close();
        // Owner-only permissions including execute, so QProcess can start the script directly
        // through its shebang.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // An empty handed means the action must be recorded in the log and the program left running.
    // Otherwise the program must end after noting that word, and nothing may be logged.
    struct Case {
        SystemAction action;
        const char* program; // "qor-session" or another
        const char* handed;  // what the session noted; "" when the action was recorded here
        bool turnOff = false; // the power tool's turn-off, handed before the tool starts
    } cases[] = {
        {SystemAction::PowerOff, "qor-session", "poweroff"},
        {SystemAction::Reboot, "qor-session", "reboot"},
        {SystemAction::LogOut, "qor-session", "logout"},
        {SystemAction::LogOut, "other", ""},
        {SystemAction::Suspend, "qor-session", ""},
        {SystemAction::FileSystemShutdown, "qor-session", ""},
        {SystemAction::PowerOff, "other", ""},
        {SystemAction::PowerOff, "qor-session", "turnoff", true},
        {SystemAction::PowerOff, "other", "", true},
    };
    const QString log = dir.filePath(QStringLiteral("actions.log"));
    for (const Case& c : cases) {
        SCOPED_TRACE(SystemActionName(c.action).toStdString() + " " + c.program);
        // Note and log are removed in each case, so a file left by an earlier case cannot satisfy
        // this one.
        const QString note = dir.filePath(QStringLiteral("note"));
        QFile::remove(note);
        QFile::remove(log);
        QProcess process;
        if (qstrcmp(c.program, "qor-session") == 0)
            process.start(script, {note});
        else
            process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo up > '%1'; sleep 10").arg(note)});
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(WaitUntil([&] { return QFile::exists(note); })) << "the stand-in did not start";
        ScopedEnv env;
        env.set("QOR_SYSTEM_ACTIONS_LOG", QFile::encodeName(log).constData());
        // Set after the start, because only then is the pid known.
        env.set("QOR_SESSION_PID", QByteArray::number(process.processId()).constData());
        // handed also serves as the expected return of HandTurnOffToSession.
        const bool handed = *c.handed != '\0';
        if (c.turnOff)
            ASSERT_EQ(HandTurnOffToSession(), handed);
        else
            ASSERT_TRUE(PerformSystemAction(c.action, QStringLiteral("test")));
        // A turn-off that is not handed stays the caller's: nothing is recorded and the program
        // keeps running.
        if (c.turnOff && !handed) {
            EXPECT_FALSE(QFile::exists(log)) << "a turn-off not handed is the caller's";
            EXPECT_TRUE(ProcessRuns(process.processId()));
        } else if (handed) {
            ASSERT_TRUE(WaitForEnd(process)) << "the session got no request";
            EXPECT_EQ(ReadSmallFile(note).trimmed(), QLatin1String(c.handed));
            EXPECT_FALSE(QFile::exists(log)) << "recorded before the session ended";
        } else {
            EXPECT_TRUE(ReadSmallFile(log).contains(QStringLiteral(", %1, test").arg(SystemActionName(c.action))));
            EXPECT_TRUE(ProcessRuns(process.processId()));
        }
        // Kills the programs still running, as in the cases not handed, before the next case
        // starts one.
        process.kill();
        process.waitForFinished();
    }
}

TEST(SystemActions, RecordingFailureIsReported)
{
    ScopedEnv env;
    // A folder that does not exist makes recording fail; the error must name the path.
    env.set("QOR_SYSTEM_ACTIONS_LOG", "/nonexistent-folder/actions.log");
    QString error;
    EXPECT_FALSE(PerformSystemAction(SystemAction::Reboot, QStringLiteral("setboot.exe /B"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent-folder/actions.log"))) << error.toStdString();
}

TEST(SystemActions, ChoiceOfBackend)
{
    // As the table reads: in both cases with QOR_TEST set the answer is record, even when logind
    // is asked for. Otherwise an explicit logind or record wins, and an unknown choice gives
    // record. With no choice, DISPLAY set and no platform gives logind, while offscreen or no
    // DISPLAY gives record.
    struct Case { const char* test; const char* choice; const char* display; const char* platform; const char* expected; } cases[] = {
        {"1", "logind", ":0", "xcb", "record"},     // under test, nothing may reach logind
        {"1", nullptr, ":0", "xcb", "record"},
        {nullptr, "logind", nullptr, nullptr, "logind"},
        {nullptr, "record", ":0", "xcb", "record"},
        {nullptr, nullptr, ":0", nullptr, "logind"}, // a real X session
        {nullptr, nullptr, ":0", "offscreen", "record"},
        {nullptr, nullptr, nullptr, nullptr, "record"},
        {nullptr, "anything", ":0", nullptr, "record"},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        // All four variables are set or unset in each case, so nothing from the surrounding
        // environment leaks in; env restores them at the end of each iteration.
        env.set("QOR_TEST", c.test);
        env.set("QOR_SYSTEM_ACTIONS", c.choice);
        env.set("DISPLAY", c.display);
        env.set("QT_QPA_PLATFORM", c.platform);
        EXPECT_EQ(ChosenSystemActionsName(), QString::fromLatin1(c.expected))
            << (c.test ? "test " : "") << (c.choice ? c.choice : "-") << " " << (c.display ? c.display : "-");
    }
}

TEST(SystemActions, RealBackendUnreachableUnderTest)
{
    // Without QOR_TEST, the calls below would go to the system's logind.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QOR_TEST"));
    // Default-constructed, it has no connection, so it is refused under test before any bus is
    // used.
    LogindSystemActions made;
    // Made here, and as the base services load it from this library when it is chosen.
    SystemActionsBackend* const loaded = LoadLogindSystemActions();
    ASSERT_NE(loaded, nullptr);
    for (SystemActionsBackend* logind : {static_cast<SystemActionsBackend*>(&made), loaded}) {
        EXPECT_EQ(logind->name(), QStringLiteral("logind"));
        for (SystemAction a : {SystemAction::PowerOff, SystemAction::Reboot, SystemAction::Suspend,
                               SystemAction::Standby, SystemAction::FileSystemShutdown}) {
            QString error;
            EXPECT_FALSE(logind->perform(a, QStringLiteral("test"), &error)) << SystemActionName(a).toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("never acted on under test"))) << error.toStdString();
        }
        // Even installed, it refuses.
        ScopedSystemActions scoped(logind);
        // Installed as the service's backend, the refusal shows as PerformSystemAction returning
        // false.
        EXPECT_FALSE(PerformSystemAction(SystemAction::PowerOff, QStringLiteral("test")));
    }
}

namespace {

// A stand-in for logind's manager object, reached over a private peer connection.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Each method received, with its interactive flag, in order; read by the test thread once the
    // calls have returned.
    QStringList calls;
    // Set from the test thread and read on the worker's thread, hence atomic.
    std::atomic<bool> refuse{false};

public slots:
    // The class info above exports these as Manager methods; each takes logind's interactive flag.
    void PowerOff(bool interactive) { note(QStringLiteral("PowerOff"), interactive); }
    void Reboot(bool interactive) { note(QStringLiteral("Reboot"), interactive); }
    void Suspend(bool interactive) { note(QStringLiteral("Suspend"), interactive); }

private:
    // The call is noted before any refusal, so refused calls appear in calls too. sendErrorReply
    // turns the reply into an AccessDenied error instead of the empty success.
    void note(const QString& method, bool interactive)
    {
        calls << method + (interactive ? QStringLiteral("(interactive)") : QStringLiteral("(quiet)"));
        if (refuse)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Not authorised"));
    }
};

} // namespace

TEST(SystemActions, RealBackendAsksLogindAndReportsRefusal)
{
    // The fake answers on its own thread: the backend's call blocks this one.
    QThread worker;
    worker.start();
    auto* fake = new FakeLogind;
    fake->moveToThread(&worker);
    // Listens on a socket in the temporary folder; a peer connection needs no bus daemon.
    QDBusServer server(QStringLiteral("unix:tmpdir=") + QDir::tempPath());
    ASSERT_TRUE(server.isConnected()) << server.lastError().message().toStdString();
    bool registered = false;
    // Each new peer connection gets the fake at logind's path, with all its slots exported.
    QObject::connect(&server, &QDBusServer::newConnection, [&](const QDBusConnection& c) {
        QDBusConnection(c).registerObject(QStringLiteral("/org/freedesktop/login1"), fake,
                                          QDBusConnection::ExportAllSlots);
        registered = true;
    });
    // Named so that it can be closed later with disconnectFromPeer.
    QDBusConnection client = QDBusConnection::connectToPeer(server.address(), QStringLiteral("fake-logind"));
    ASSERT_TRUE(client.isConnected()) << client.lastError().message().toStdString();
    // One five-second deadline covers both waits below.
    QDeadlineTimer deadline(5000);
    while (!registered && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(registered);
    // The server's side of the connection dispatches only after an event that this thread
    // handles after the handler above; the backend's blocking call would wait for it forever.
    const QDBusPendingCall ready = client.asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")));
    while (!ready.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(ready.isFinished());
    ASSERT_FALSE(ready.isError()) << ready.error().message().toStdString();

    // A peer connection has no base service name, so perform accepts it although QOR_TEST is set.
    LogindSystemActions logind(client);
    QString error;
    EXPECT_TRUE(logind.perform(SystemAction::PowerOff, QStringLiteral("t"), &error)) << error.toStdString();
    EXPECT_TRUE(logind.perform(SystemAction::Reboot, QStringLiteral("t"), &error)) << error.toStdString();
    // Standby is sent as Suspend, which is why the expected calls list Suspend twice.
    EXPECT_TRUE(logind.perform(SystemAction::Standby, QStringLiteral("t"), &error)) << error.toStdString();
    fake->refuse = true;
    // perform reports the error's name and message, so the fake's text appears in error.
    EXPECT_FALSE(logind.perform(SystemAction::Suspend, QStringLiteral("t"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Not authorised"))) << error.toStdString();
    EXPECT_EQ(fake->calls, (QStringList{QStringLiteral("PowerOff(interactive)"), QStringLiteral("Reboot(interactive)"),
                                        QStringLiteral("Suspend(interactive)"), QStringLiteral("Suspend(interactive)")}));

    // Closing the named peer connection leaves the backend's copy disconnected, so perform fails
    // before calling and fills error.
    QDBusConnection::disconnectFromPeer(QStringLiteral("fake-logind"));
    EXPECT_FALSE(logind.perform(SystemAction::PowerOff, QStringLiteral("t"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Deleted once its thread has ended: a deletion queued to a thread that is quitting
    // may never run.
    worker.quit();
    worker.wait();
    delete fake;
}

#include "SystemActionsTest.moc"
