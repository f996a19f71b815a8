// The session's own end asks first: on a private X server with jwm, the installed suite's
// qor-session runs the editor with a line typed and the address book with a record added and
// not saved. The end the session window's close asks for, and Sarnel's Shutdown, ask each
// program to close: the editor's question comes; Cancel keeps the session, the programs and
// the text, and records no power-off. Answering No to each question ends the session, with
// nothing left running and the one power-off recorded.
//
// The end is bounded and told: an editor that stops answering while its question is up is
// ended at the session's limit, its typed text kept in its recovery copy; two stopped programs
// are ended after one silence, not one after the other; another close of the session window
// ends the session at once, after one question, and the address book whose question was up
// keeps its records for the next start; programs that ignore SIGTERM are killed each at its
// own limit, together; and Turn off asks about unsaved work before the power tool counts down.
// The limits are set short through QOR_SESSION_END_LIMIT.
#include "tests/session/SessionDriver.h"
#include "tests/session/SessionKeys.h"

#include "panel/ProgramList.h"

#include "platform/testing/LeftRecoveryCopies.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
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

    // The sessionend of the session with that process id, while it runs (other sessions may
    // run beside the test).
    static QList<qint64> sessionEnds(qint64 sessionProcess)
    {
        QList<qint64> found;
        const QString sessionPid = QString::number(sessionProcess);
        for (qint64 pid : ProcessIds()) {
            if (ProcessRuns(pid) && CommandOf(pid) == u"sessionend"
                && EnvironmentValue(pid, QStringLiteral("QOR_SESSION_PID")) == sessionPid)
                found << pid;
        }
        return found;
    }

    // The session asked its programs, and a user cancelled: the asker is gone, the session
    // and both programs go on.
    void expectTheSessionGoesOn(qint64 editor, qint64 galvim, const QString& galvimWindow)
    {
        EXPECT_TRUE(session.WaitUntil([&] { return sessionEnds(session.SessionPid()).isEmpty(); }))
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

    // The session with the editor on notes.txt, "typed line " typed and not saved; the
    // editor's frame, its process id in *editor.
    QString startWithTypedText(qint64* editor)
    {
        if (!session.InstallHome()) {
            ADD_FAILURE() << session.Error().toStdString();
            return QString();
        }
        QFile file(notes());
        if (!file.open(QIODevice::WriteOnly) || file.write("first line\r\n") < 0) {
            ADD_FAILURE() << "notes.txt could not be written";
            return QString();
        }
        file.close();
        if (!session.Start()) {
            ADD_FAILURE() << session.Error().toStdString();
            return QString();
        }
        if (session.WaitForWindow(QStringLiteral("^Wellcome!$")).isEmpty()) {
            ADD_FAILURE() << "Sarnel's window did not come up";
            return QString();
        }
        *editor = session.StartProgram(QStringLiteral("editor"), {QStringLiteral("C:\\notes.txt")});
        programs << *editor;
        const QString frame = session.WaitForWindow(QStringLiteral("notes\\.txt"));
        if (frame.isEmpty()) {
            ADD_FAILURE() << "the editor did not come up";
            return QString();
        }
        session.Activate(frame);
        session.Type(QStringLiteral("typed line "));
        return frame;
    }

    QString notes() const { return session.Root() + QStringLiteral("/notes.txt"); }

    // The address book in the running session with a new record added and not saved; its
    // window, its process id in *galvim.
    QString startAddressBookWithANewRecord(qint64* galvim)
    {
        *galvim = session.StartProgram(QStringLiteral("galvim"));
        if (*galvim <= 0) {
            ADD_FAILURE() << "the address book did not start";
            return QString();
        }
        programs << *galvim;
        const QString window = session.WaitForWindowOf(QStringLiteral("galvim"));
        if (window.isEmpty()) {
            ADD_FAILURE() << "the address book did not come up";
            return QString();
        }
        session.Activate(window);
        session.Keys({QStringLiteral("ctrl+a")});
        return window;
    }

    // The same, with a limit no wait reaches: only the user's answer ends a wait.
    QString startWaitingOnlyForTheUser(qint64* editor)
    {
        session.SetVariable(QStringLiteral("QOR_SESSION_END_LIMIT"), QStringLiteral("600"));
        return startWithTypedText(editor);
    }

    // The texts of the recovery copies the session's programs left.
    QStringList recoveredTexts() const
    {
        return RecoveryCopyTexts(session.Home() + QStringLiteral("/QORConf/Recovery"));
    }

    // The window that tells what the end does; "" when none shows.
    QString leavingWindow() const { return session.WaitForWindow(QStringLiteral("^Leaving the session$")); }
};

#define SKIP_WITHOUT_THE_SESSION()                                                                        \
    do {                                                                                                  \
        if (const QString missing = SessionDriver::MissingTool(); !missing.isEmpty())                      \
            GTEST_SKIP() << missing.toStdString() << " is not installed";                                  \
        if (!session.SkipReason().isEmpty())                                                               \
            GTEST_SKIP() << session.SkipReason().toStdString();                                            \
    } while (false)

} // namespace

// Under openbox, with the session's settings for it: the session's keys reach the panel and
// the window list there too, and the editor sent to the other desktop comes back from both.
TEST_F(LeavingTheSession, AsksEachProgramFirstAndACancelKeepsTheSession)
{
    if (const QString missing = SessionDriver::MissingTool(SessionDriver::WindowManager::Openbox); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    if (!session.SkipReason().isEmpty())
        GTEST_SKIP() << session.SkipReason().toStdString();
    session.UseWindowManager(SessionDriver::WindowManager::Openbox);
    ASSERT_TRUE(session.InstallHome()) << session.Error().toStdString();
    qor::testing::ScopedEnv drives("QOR_DRIVES", QFile::encodeName(session.DriveTable()));
    const QString notes = session.Root() + QStringLiteral("/notes.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("first line\r\n");
    }
    const QString addresses = session.Home() + QStringLiteral("/galvim.txt");
    const QString addressesBefore = ReadSmallFile(addresses);
    ASSERT_TRUE(session.Start()) << session.Error().toStdString();
    const qint64 sessionPid = session.SessionPid();
    const QString sarnel = session.WaitForWindow(QStringLiteral("^Wellcome!$"));
    ASSERT_FALSE(sarnel.isEmpty()) << "Sarnel's window did not come up";

    // The address book with a new record, not saved; then the editor, on top, a line typed.
    qint64 galvim = 0;
    const QString galvimWindow = startAddressBookWithANewRecord(&galvim);
    ASSERT_FALSE(galvimWindow.isEmpty());
    const qint64 editor = session.StartProgram(QStringLiteral("editor"), {QStringLiteral("C:\\notes.txt")});
    ASSERT_GT(editor, 0);
    programs << editor;
    const QString frame = session.WaitForWindow(QStringLiteral("notes\\.txt"));
    ASSERT_FALSE(frame.isEmpty()) << "the editor did not come up";
    session.Activate(frame);
    session.Type(QStringLiteral("typed line "));
    EXPECT_TRUE(session.WindowManagerName().contains(QStringLiteral("Openbox"))) << session.WindowManagerName().toStdString();
    {
        SCOPED_TRACE("the session's keys under openbox");
        const qint64 panel = session.StartProgram(QStringLiteral("tolvane"));
        ASSERT_GT(panel, 0);
        programs << panel;
        const QString bar = session.WaitForWindow(QStringLiteral("^Tolvane$"));
        ASSERT_FALSE(bar.isEmpty()) << "the panel did not come up";
        const int programButtons = int(tolvane::ReadProgramList(QStringLiteral("C:\\qor\\QORConf\\qpanel.progs")).size());
        ExpectWindowComesBackFromTheOtherDesktop(session, bar, frame, programButtons);
    }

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
    EXPECT_TRUE(sessionEnds(sessionPid).isEmpty()) << "sessionend goes on";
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

TEST_F(LeavingTheSession, AnEditorThatStopsAnsweringIsEndedAtTheLimitAndKeepsItsText)
{
    SKIP_WITHOUT_THE_SESSION();
    const int limitMs = 3000;
    session.SetVariable(QStringLiteral("QOR_SESSION_END_LIMIT"), QString::number(limitMs / 1000));
    qint64 editor = 0;
    const QString frame = startWithTypedText(&editor);
    ASSERT_FALSE(frame.isEmpty());

    session.Signal(SIGUSR1);
    const QString question = editorsQuestion(frame);
    ASSERT_FALSE(question.isEmpty()) << "the editor did not ask";
    EXPECT_FALSE(leavingWindow().isEmpty()) << "the session does not say what it waits for";
    session.Screenshot(QStringLiteral("waits-for-the-editor"));
    // The editor hangs while its question is up.
    ASSERT_EQ(::kill(pid_t(editor), SIGSTOP), 0);
    QElapsedTimer stopped;
    stopped.start();

    int exitCode = -1;
    ASSERT_TRUE(session.WaitForSessionEnd(&exitCode)) << "the session did not end";
    EXPECT_EQ(exitCode, 0);
    // It waited for the silence, and not much longer: the limit and the ends that follow it.
    EXPECT_GE(stopped.elapsed(), limitMs - 1500);
    EXPECT_LT(stopped.elapsed(), 4 * limitMs);
    EXPECT_FALSE(ProcessRuns(editor)) << "the editor goes on";
    EXPECT_TRUE(recoveredTexts().join(u'|').contains(QStringLiteral("typed line"))) << recoveredTexts().join(u'|').toStdString();
    EXPECT_EQ(ReadSmallFile(notes()), QStringLiteral("first line\r\n"));
    EXPECT_EQ(actions(), QString());
}

// A program stopped before the end asks it: the line that waits for it offers to end it now,
// and that ends it at once, long before its silence limit, its typed text kept.
TEST_F(LeavingTheSession, EndNowOnTheWaitingLineEndsAStoppedProgramAtOnce)
{
    SKIP_WITHOUT_THE_SESSION();
    qint64 editor = 0;
    ASSERT_FALSE(startWaitingOnlyForTheUser(&editor).isEmpty());
    ASSERT_EQ(::kill(pid_t(editor), SIGSTOP), 0);

    session.Signal(SIGUSR1);
    const QString leaving = leavingWindow();
    ASSERT_FALSE(leaving.isEmpty()) << "the session does not say what it waits for";
    // The offer comes with the waiting line and holds the window's keyboard focus: Space in
    // the window ends the program once it is offered.
    EXPECT_TRUE(session.WaitUntil([&] {
        session.Activate(leaving);
        session.Keys({QStringLiteral("space")});
        return !ProcessRuns(editor);
    })) << "the stopped editor was not ended";
    session.Screenshot(QStringLiteral("ended-now"));

    int exitCode = -1;
    ASSERT_TRUE(session.WaitForSessionEnd(&exitCode)) << "the session did not end";
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(recoveredTexts().join(u'|').contains(QStringLiteral("typed line"))) << recoveredTexts().join(u'|').toStdString();
    EXPECT_EQ(ReadSmallFile(notes()), QStringLiteral("first line\r\n"));
}

// Both stopped before the end asks: their silences run side by side, so the second is not
// waited for once more at its turn. Asked one after the other, each waiting out its own
// silence, the end would take two limits before both were ended.
TEST_F(LeavingTheSession, TwoStoppedProgramsAreEndedAfterOneSilence)
{
    SKIP_WITHOUT_THE_SESSION();
    // One silence and the end's own start take about one and a half limits on a loaded
    // machine; two silences in turn take more than two.
    const int limitMs = 4000;
    session.SetVariable(QStringLiteral("QOR_SESSION_END_LIMIT"), QString::number(limitMs / 1000));
    qint64 editor = 0;
    const QString frame = startWithTypedText(&editor);
    ASSERT_FALSE(frame.isEmpty());
    qint64 galvim = 0;
    const QString galvimWindow = startAddressBookWithANewRecord(&galvim);
    ASSERT_FALSE(galvimWindow.isEmpty());

    for (qint64 pid : {editor, galvim})
        ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    QElapsedTimer asked;
    asked.start();
    session.Signal(SIGUSR1);
    ASSERT_TRUE(session.WaitUntil([&] { return !ProcessRuns(editor) && !ProcessRuns(galvim); }))
        << "the stopped programs were not ended";
    EXPECT_LT(asked.elapsed(), 2 * limitMs) << "each stopped program was waited for in turn";
    int exitCode = -1;
    ASSERT_TRUE(session.WaitForSessionEnd(&exitCode)) << "the session did not end";
    EXPECT_EQ(exitCode, 0);
    const QString kept = recoveredTexts().join(u'|');
    EXPECT_TRUE(kept.contains(QStringLiteral("typed line"))) << kept.toStdString();
    EXPECT_EQ(actions(), QString());
}

// "End now" while the address book asks "Save changes?": the records stay in their recovery
// copy, the book's file as it was, and the address book's next start offers them.
TEST_F(LeavingTheSession, EndNowWhileTheAddressBookAsksKeepsItsRecordsForTheNextStart)
{
    SKIP_WITHOUT_THE_SESSION();
    session.SetVariable(QStringLiteral("QOR_SESSION_END_LIMIT"), QStringLiteral("600"));
    ASSERT_TRUE(session.InstallHome()) << session.Error().toStdString();
    const QString addresses = session.Home() + QStringLiteral("/galvim.txt");
    const QString addressesBefore = ReadSmallFile(addresses);
    ASSERT_TRUE(session.Start()) << session.Error().toStdString();
    ASSERT_FALSE(session.WaitForWindow(QStringLiteral("^Wellcome!$")).isEmpty()) << "Sarnel's window did not come up";
    qint64 galvim = 0;
    const QString galvimWindow = startAddressBookWithANewRecord(&galvim);
    ASSERT_FALSE(galvimWindow.isEmpty());

    session.Signal(SIGUSR1);
    const QString saveChanges = session.WaitForWindowOf(QStringLiteral("galvim"), {galvimWindow});
    ASSERT_FALSE(saveChanges.isEmpty()) << "the address book did not ask";
    session.Signal(SIGUSR1);
    const QString leaving = leavingWindow();
    ASSERT_FALSE(leaving.isEmpty()) << "the session does not say what it waits for";
    ASSERT_TRUE(session.WaitUntil([&] { return session.Geometry(leaving).height() > 80; }))
        << "no question in the session's window";
    session.Activate(leaving);
    session.Keys({QStringLiteral("Return")});
    int exitCode = -1;
    ASSERT_TRUE(session.WaitForSessionEnd(&exitCode)) << "the session did not end";
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(ProcessRuns(galvim)) << "the address book goes on";
    EXPECT_EQ(ReadSmallFile(addresses), addressesBefore) << "the address book saved unasked";
    ASSERT_EQ(recoveredTexts().size(), 1) << "no recovery copy of the records";

    // The next session: the address book offers the records as it starts.
    ASSERT_TRUE(session.Start()) << session.Error().toStdString();
    ASSERT_FALSE(session.WaitForWindow(QStringLiteral("^Wellcome!$")).isEmpty()) << "Sarnel's window did not come up";
    const qint64 again = session.StartProgram(QStringLiteral("galvim"));
    ASSERT_GT(again, 0);
    programs << again;
    const QString first = session.WaitForWindowOf(QStringLiteral("galvim"));
    ASSERT_FALSE(first.isEmpty()) << "the address book did not come up";
    EXPECT_FALSE(session.WaitForWindowOf(QStringLiteral("galvim"), {first}).isEmpty())
        << "the address book did not offer the records";
    session.Screenshot(QStringLiteral("address-book-offers"));
}

TEST_F(LeavingTheSession, AnotherCloseWhileItWaitsEndsTheSessionAfterOneQuestion)
{
    SKIP_WITHOUT_THE_SESSION();
    qint64 editor = 0;
    const QString frame = startWaitingOnlyForTheUser(&editor);
    ASSERT_FALSE(frame.isEmpty());

    session.Signal(SIGUSR1);
    ASSERT_FALSE(editorsQuestion(frame).isEmpty()) << "the editor did not ask";
    ASSERT_EQ(::kill(pid_t(editor), SIGSTOP), 0);
    // The session window closed again: the session asks whether to end now; End now is the
    // default answer.
    session.Signal(SIGUSR1);
    const QString leaving = leavingWindow();
    ASSERT_FALSE(leaving.isEmpty()) << "the session does not say what it waits for";
    EXPECT_TRUE(session.WaitUntil([&] { return session.Geometry(leaving).height() > 80; }))
        << "no question in the session's window";
    session.Screenshot(QStringLiteral("end-now"));
    session.Activate(leaving);
    session.Keys({QStringLiteral("Return")});

    int exitCode = -1;
    ASSERT_TRUE(session.WaitForSessionEnd(&exitCode)) << "the session did not end";
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(ProcessRuns(editor)) << "the editor goes on";
    EXPECT_TRUE(recoveredTexts().join(u'|').contains(QStringLiteral("typed line"))) << recoveredTexts().join(u'|').toStdString();
    EXPECT_EQ(ReadSmallFile(notes()), QStringLiteral("first line\r\n"));
}

TEST_F(LeavingTheSession, ProgramsThatIgnoreSigtermAreKilledEachAtItsOwnLimitTogether)
{
    SKIP_WITHOUT_THE_SESSION();
    const int limitMs = 3000;
    session.SetVariable(QStringLiteral("QOR_SESSION_END_LIMIT"), QString::number(limitMs / 1000));
    ASSERT_TRUE(session.InstallHome()) << session.Error().toStdString();
    // A program that notes each SIGTERM and goes on; its sleep is no program of the session.
    {
        QFile script(session.Home() + QStringLiteral("/stubborn"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/bash\n"
                     "trap 'echo \"TERM $EPOCHREALTIME\" >> \"$1\"' TERM\n"
                     "env -u QOR_SESSION_ID sleep 120 &\n"
                     "echo \"started $!\" >> \"$1\"\n"
                     "while kill -0 $! 2>/dev/null; do wait $!; done\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(session.Start()) << session.Error().toStdString();
    ASSERT_FALSE(session.WaitForWindow(QStringLiteral("^Wellcome!$")).isEmpty()) << "Sarnel's window did not come up";
    QStringList logs;
    QList<qint64> stubborn;
    for (int i = 0; i < 2; ++i) {
        logs << session.Root() + QStringLiteral("/stubborn%1.log").arg(i);
        const qint64 pid = session.StartProgram(QStringLiteral("stubborn"), {logs.last()});
        ASSERT_GT(pid, 0);
        stubborn << pid;
        programs << pid;
    }
    for (const QString& log : logs) {
        ASSERT_TRUE(session.WaitUntil([&] { return ReadSmallFile(log).startsWith(QStringLiteral("started ")); }));
        programs << ReadSmallFile(log).section(u' ', 1, 1).trimmed().toLongLong(); // their sleeps
    }

    // The display manager's logout; the programs are gone once both are killed.
    session.Signal(SIGTERM);
    ASSERT_TRUE(session.WaitUntil([&] { return !ProcessRuns(stubborn[0]) && !ProcessRuns(stubborn[1]); }))
        << "the programs were not ended";
    const double ended = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    int exitCode = -1;
    ASSERT_TRUE(session.WaitForSessionEnd(&exitCode)) << "the session did not end";
    EXPECT_EQ(exitCode, 0);
    double firstTerm = ended;
    for (int i = 0; i < 2; ++i) {
        const QString log = ReadSmallFile(logs[i]);
        const QRegularExpressionMatch term = QRegularExpression(QStringLiteral("TERM ([0-9.]+)")).match(log);
        ASSERT_TRUE(term.hasMatch()) << "no SIGTERM for the program " << i << ": " << log.toStdString();
        firstTerm = std::min(firstTerm, term.captured(1).toDouble());
        EXPECT_FALSE(ProcessRuns(stubborn[i])) << "the program " << i << " goes on";
    }
    // Killed at the limit from their signals, not before, and both at that one limit: two
    // limits one after the other would take twice as long.
    const double took = ended - firstTerm;
    EXPECT_GE(took, limitMs / 1000.0 - 0.5);
    EXPECT_LT(took, limitMs / 1000.0 * 1.5);
}

TEST_F(LeavingTheSession, TurnOffAsksAboutUnsavedWorkBeforeAnyCountdown)
{
    SKIP_WITHOUT_THE_SESSION();
    // The power tool's three countdowns, which the end waits out, ten times faster.
    session.SetVariable(QStringLiteral("QOR_FAST_CLOCK"), QStringLiteral("10"));
    qint64 editor = 0;
    const QString frame = startWithTypedText(&editor);
    ASSERT_FALSE(frame.isEmpty());
    const QString apmLog = session.Root() + QStringLiteral("/apm.log");

    // The desktop, its logo ended with a click; then its menu's shut-down command.
    ASSERT_GT(session.StartProgram(QStringLiteral("wex")), 0);
    const QString logo = session.WaitForWindow(QStringLiteral("^QOR logo$"));
    const QString desktop = session.WaitForWindow(QStringLiteral("^Desktop$"));
    ASSERT_FALSE(desktop.isEmpty()) << "the desktop did not come up";
    if (!logo.isEmpty()) {
        session.Click(session.Geometry(logo).center());
        EXPECT_TRUE(session.WaitUntil([&] { return !session.IsVisible(logo); })) << "the logo stayed";
    }
    // A spot of the desktop that neither the editor nor an icon covers.
    const QRect editorBox = session.Geometry(frame);
    QPoint bare(1000, 120);
    if (editorBox.contains(bare))
        bare = QPoint(editorBox.left() > 300 ? 200 : editorBox.right() + 20, 120);
    // The shut-down command is the fourth item from the menu's bottom.
    const QString dialog = session.ChooseFromDesktopMenu(bare, 4, QStringLiteral("^Shutdown$"));
    ASSERT_FALSE(dialog.isEmpty()) << "the shut-down dialog did not come up";
    // "Turn off" is chosen already; OK is the default button.
    session.Activate(dialog);
    session.Keys({QStringLiteral("Return")});

    // The editor asks before the power tool has done anything.
    const QString question = editorsQuestion(frame);
    ASSERT_FALSE(question.isEmpty()) << "the editor did not ask";
    EXPECT_EQ(ReadSmallFile(apmLog), QString()) << "the power tool ran before the question";
    EXPECT_FALSE(leavingWindow().isEmpty()) << "the session does not say what it waits for";
    session.Screenshot(QStringLiteral("turn-off-asks-first"));
    session.Activate(question);
    session.Keys({QStringLiteral("alt+n")});

    // Then the power tool counts down, in the session's window, and turns off.
    // The tests' fast clock may end the countdown, and the session with it, as soon as the power
    // tool has written its request: the window is looked for while the power tool counts.
    bool countdownShown = false;
    EXPECT_TRUE(session.WaitUntil([&] {
        if (!countdownShown && !session.WindowsNamed(QStringLiteral("^Leaving the session$")).isEmpty()) {
            countdownShown = true;
            session.Screenshot(QStringLiteral("turn-off-counts-down"));
        }
        return !ReadSmallFile(apmLog).isEmpty();
    })) << "the power tool did not run";
    EXPECT_TRUE(countdownShown) << "the countdown is not shown";
    int exitCode = -1;
    ASSERT_TRUE(session.WaitForSessionEnd(&exitCode)) << "the session did not end";
    EXPECT_EQ(exitCode, 0);
    const QStringList requests = ReadSmallFile(apmLog).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(requests.filter(QRegularExpression(QStringLiteral("^shutdown "))).size(), 1);
    EXPECT_EQ(requests.filter(QStringLiteral("ioctl 0C 40 in 06 00 00 00 01 00 03 00 ")).size(), 1)
        << "no single power-off:\n" << requests.join(u'\n').toStdString();
    EXPECT_EQ(ReadSmallFile(notes()), QStringLiteral("first line\r\n")) << "the editor saved after No";
    EXPECT_FALSE(ProcessRuns(editor));
}
