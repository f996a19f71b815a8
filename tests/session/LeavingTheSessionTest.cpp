// The session's own end asks first: on a private X server with jwm, the installed suite's
// qor-session runs the editor with a line typed and the address book with a record added and
// not saved. The end the session window's close asks for, and Sarnel's Shutdown, ask each
// program to close: the editor's question comes; Cancel keeps the session, the programs and
// the text, and records no power-off. Answering No to each question ends the session, with
// nothing left running and the one power-off recorded.
#include "tests/session/SessionDriver.h"

#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>

using namespace qor::testing;

namespace {

class LeavingTheSession : public ::testing::Test {
public:
    SessionDriver session;
    QList<qint64> programs; // killed should the test fail half-way

    ~LeavingTheSession() override
    {
        for (qint64 pid : programs) {
            if (ProcessRuns(pid))
                ::kill(pid_t(pid), SIGKILL);
        }
    }

    QString actions() const { return ReadSmallFile(session.Root() + QStringLiteral("/actions.log")); }

    // The session asked its programs, and a user cancelled: the asker is gone, the session
    // and both programs go on.
    void expectTheSessionGoesOn(qint64 editor, qint64 galvim, const QString& galvimWindow)
    {
        EXPECT_TRUE(session.WaitUntil([&] { return ChildrenNamed(session.SessionPid(), QStringLiteral("sessionend")).isEmpty(); }))
            << "the session kept asking";
        EXPECT_TRUE(session.SessionRuns()) << "the session ended";
        EXPECT_TRUE(ProcessRuns(editor)) << "the editor ended";
        EXPECT_TRUE(ProcessRuns(galvim)) << "the address book ended";
        EXPECT_TRUE(session.IsVisible(galvimWindow)) << "the address book's window went";
        EXPECT_EQ(actions(), QString()) << "a power action was recorded";
    }

    // The editor's question, once it shows; "" when it does not come.
    QString editorsQuestion(const QString& frame) const
    {
        return session.WaitForWindowOf(QStringLiteral("editor"), {frame});
    }

    void shutdownInSarnel(const QString& sarnel) const
    {
        // The button Shutdown: 105 x 28 at 300, 70 of the window's client area.
        session.Activate(sarnel);
        session.Click(session.Geometry(sarnel).topLeft() + QPoint(352, 84));
    }
};

} // namespace

TEST_F(LeavingTheSession, AsksEachProgramFirstAndACancelKeepsTheSession)
{
    if (const QString missing = SessionDriver::MissingTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    if (!session.SkipReason().isEmpty())
        GTEST_SKIP() << session.SkipReason().toStdString();
    ASSERT_TRUE(session.InstallHome()) << session.Error().toStdString();
    const QString notes = session.Root() + QStringLiteral("/notes.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("first line\r\n");
    }
    const QString addresses = session.Home() + QStringLiteral("/galvim.txt");
    const QString addressesBefore = ReadSmallFile(addresses);
    ASSERT_TRUE(session.Start()) << session.Error().toStdString();
    const QString sessionPid = QString::number(session.SessionPid());
    const QString sarnel = session.WaitForWindow(QStringLiteral("^Wellcome!$"));
    ASSERT_FALSE(sarnel.isEmpty()) << "Sarnel's window did not come up";

    // The address book with a new record, not saved; then the editor, on top, a line typed.
    const qint64 galvim = session.StartProgram(QStringLiteral("galvim"));
    ASSERT_GT(galvim, 0);
    programs << galvim;
    const QString galvimWindow = session.WaitForWindowOf(QStringLiteral("galvim"));
    ASSERT_FALSE(galvimWindow.isEmpty()) << "the address book did not come up";
    session.Activate(galvimWindow);
    session.Keys({QStringLiteral("ctrl+a")});
    const qint64 editor = session.StartProgram(QStringLiteral("editor"), {QStringLiteral("C:\\notes.txt")});
    ASSERT_GT(editor, 0);
    programs << editor;
    const QString frame = session.WaitForWindow(QStringLiteral("notes\\.txt"));
    ASSERT_FALSE(frame.isEmpty()) << "the editor did not come up";
    session.Activate(frame);
    session.Type(QStringLiteral("typed line "));

    QList<qint64> marked; // every program of the session, the window manager among them
    {
        SCOPED_TRACE("the session window's close, cancelled");
        session.Signal(SIGUSR1);
        const QString question = editorsQuestion(frame);
        ASSERT_FALSE(question.isEmpty()) << "the editor did not ask";
        session.Screenshot(QStringLiteral("editor-asks"));
        session.Activate(question);
        session.Keys({QStringLiteral("Escape")});
        expectTheSessionGoesOn(editor, galvim, galvimWindow);
    }
    {
        SCOPED_TRACE("Sarnel's Shutdown, cancelled");
        shutdownInSarnel(sarnel);
        // It asks again: the text is still there, not saved.
        const QString question = editorsQuestion(frame);
        ASSERT_FALSE(question.isEmpty()) << "the editor did not ask";
        session.Activate(question);
        session.Keys({QStringLiteral("Escape")});
        expectTheSessionGoesOn(editor, galvim, galvimWindow);
    }
    {
        SCOPED_TRACE("Sarnel's Shutdown, No to each question");
        marked = session.MarkedProcesses();
        ASSERT_FALSE(marked.isEmpty());
        shutdownInSarnel(sarnel);
        const QString question = editorsQuestion(frame);
        ASSERT_FALSE(question.isEmpty()) << "the editor did not ask";
        session.Activate(question);
        session.Keys({QStringLiteral("alt+n")});
        const QString saveChanges = session.WaitForWindowOf(QStringLiteral("galvim"), {galvimWindow});
        ASSERT_FALSE(saveChanges.isEmpty()) << "the address book did not ask";
        session.Screenshot(QStringLiteral("address-book-asks"));
        session.Activate(saveChanges);
        session.Keys({QStringLiteral("alt+n")});
        int exitCode = -1;
        ASSERT_TRUE(session.WaitForSessionEnd(&exitCode)) << "the session did not end";
        EXPECT_EQ(exitCode, 0);
    }
    // This session's own helpers (other sessions may run beside the test).
    for (qint64 pid : ProcessIds()) {
        EXPECT_FALSE(ProcessRuns(pid) && CommandOf(pid) == u"sessionend"
                     && EnvironmentValue(pid, QStringLiteral("QOR_SESSION_PID")) == sessionPid)
            << "sessionend goes on";
    }
    EXPECT_FALSE(ProcessRuns(editor)) << "the editor goes on";
    EXPECT_FALSE(ProcessRuns(galvim)) << "the address book goes on";
    for (qint64 pid : marked)
        EXPECT_FALSE(ProcessRuns(pid)) << CommandOf(pid).toStdString() << " goes on";
    EXPECT_EQ(ReadSmallFile(notes), QStringLiteral("first line\r\n")) << "the editor saved after No";
    EXPECT_EQ(ReadSmallFile(addresses), addressesBefore) << "the address book saved after No";
    const QStringList recorded = actions().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(recorded.size(), 1) << actions().toStdString();
    EXPECT_TRUE(recorded.first().contains(QStringLiteral(", poweroff, "))) << recorded.first().toStdString();
}
