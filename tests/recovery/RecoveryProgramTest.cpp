// The editor and the address book as programs on a private X server with jwm: what is typed
// and not saved outlives an end nobody could be asked about. Ended by SIGTERM (a display
// manager's hang-up, `kill`), SIGINT (Ctrl+C in its terminal), SIGQUIT or the loss of its
// display at once, or by SIGKILL once the recovery copy has been written, the program's next
// start offers the text; restoring shows it, and the user's file stays as it was until saved;
// discarding removes the copy. A steady typist has a copy all the same, a cell being edited is
// in it, and keys typed as the offer comes up never answer it.
#include "platform/os/RecoveryCopies.h"
#include "platform/testing/LeftRecoveryCopies.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

using namespace qor::testing;

namespace {

class RecoveryProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        server = std::make_unique<PrivateXServer>(PrivateXServer::WindowManager::JwmClickFocus);
    }

    void TearDown() override
    {
        StopProcess(program);
        server.reset();
    }

    // The program of the build, installed at the home folder's root: its program folder.
    QString Install(const QString& built) const
    {
        const QString from = QCoreApplication::applicationDirPath() + QStringLiteral("/../../") + built;
        const QString to = drive.host(QStringLiteral("qor/") + QFileInfo(from).fileName());
        EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
        return to;
    }

    // The address book with one record, Ann, and the window's caption "Galvim under test".
    QString InstallAddressBook() const
    {
        drive.write(QStringLiteral("qor/galvim.txt"), "1\r\nAnn\r\n    ann@example.org\r\n    123\r\n    friend\r\n");
        QByteArray texts = "Galvim under test\r\n";
        for (int line = 2; line <= 13; ++line)
            texts += "text " + QByteArray::number(line) + "\r\n";
        drive.write(QStringLiteral("qor/vemlo.cfg"), texts);
        return Install(QStringLiteral("small-programs/galvim/galvim"));
    }

    void Start(const QString& path, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = server->Environment();
        for (auto [name, value] : programEnvironment.asKeyValueRange())
            environment.insert(name, value);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(path, arguments);
        ASSERT_TRUE(program.waitForStarted(kWaitLimitMs)) << path.toStdString();
    }

    // Ends the program with a signal; its exit status, -1 when killed.
    int End(int signal)
    {
        if (program.state() == QProcess::NotRunning || program.processId() <= 0) {
            ADD_FAILURE() << "the program ended by itself";
            return -2;
        }
        kill(pid_t(program.processId()), signal);
        if (!program.waitForFinished(kWaitLimitMs)) {
            ADD_FAILURE() << "the program did not end";
            StopProcess(program);
        }
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    QString Xdotool(const QStringList& arguments) const { return server->RunTool(QStringLiteral("xdotool"), arguments); }
    void Keys(const QString& window, const QStringList& keys) const
    {
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} + keys);
    }
    void Type(const QString& window, const QString& text) const
    {
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }
    void Click(const QString& window, int x, int y) const
    {
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
    QString Window(const QString& titlePattern) const
    {
        const QString id = server->WaitForWindow(titlePattern);
        EXPECT_FALSE(id.isEmpty()) << "no window " << titlePattern.toStdString();
        return id;
    }

    // The texts of the recovery copies there are, decoded.
    QStringList CopyTexts() const
    {
        return qor::testing::RecoveryCopyTexts(drive.host(QStringLiteral("qor/QORConf/Recovery")));
    }

    // The clock of the programs a round starts, ended by `signal`: for an end the program can
    // catch, a hundred times slower, so that the pause before a copy outlasts the round and the
    // copy the next start offers is the one the end wrote; for SIGKILL six times faster, so
    // that the pause's copy comes after half a second.
    void SetClockFor(int signal)
    {
        programEnvironment.insert(QStringLiteral("QOR_FAST_CLOCK"), signal == SIGKILL ? QStringLiteral("6") : QStringLiteral("1/100"));
    }

    // Ends the program with the signal once it has taken what was typed: for SIGTERM as soon
    // as `taken` has made it show so, before any copy; for SIGKILL once `copied` finds what
    // was typed in the copy.
    void EndAfterTyping(int signal, const std::function<void()>& taken, const std::function<bool()>& copied)
    {
        if (signal != SIGKILL) {
            taken();
            EXPECT_EQ(CopyTexts(), QStringList{}) << "a copy came before the end";
        } else {
            ASSERT_TRUE(WaitUntil(copied))
                << "no copy of what was typed came: " << CopyTexts().join(u'|').toStdString();
        }
        const int status = End(signal);
        if (signal != SIGKILL) {
            EXPECT_EQ(status, 0);
        }
    }

    // Ends the program by ending its X server, then starts the server again.
    int LoseTheDisplay()
    {
        server.reset();
        if (!program.waitForFinished(kWaitLimitMs)) {
            ADD_FAILURE() << "the program outlived its display";
            StopProcess(program);
        }
        server = std::make_unique<PrivateXServer>(PrivateXServer::WindowManager::JwmClickFocus);
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    // Starts the program again and answers its offer: Yes, then Ctrl+S in the window
    // `windowPattern` names, until the file (below the drive) holds what `saved` accepts; or
    // No. Either way the copy goes, and the file is as it was until saved.
    void AnswerTheOffer(const QString& path, bool restore, const QString& windowPattern, const QString& file,
                        const std::function<bool(const QByteArray&)>& saved)
    {
        const QByteArray before = drive.read(file);
        ASSERT_NO_FATAL_FAILURE(Start(path));
        const QString offer = Window(QStringLiteral("^Information$"));
        ASSERT_FALSE(offer.isEmpty());
        if (restore) {
            Keys(offer, {QStringLiteral("Return")});
            const QString window = Window(windowPattern);
            EXPECT_EQ(drive.read(file), before) << "restoring wrote the file";
            Keys(window, {QStringLiteral("ctrl+s")});
            EXPECT_TRUE(WaitUntil([&] { return saved(drive.read(file)); }))
                << "the restored text was not saved: " << drive.read(file).toStdString();
        } else {
            Keys(offer, {QStringLiteral("alt+n")});
        }
        EXPECT_TRUE(WaitUntil([&] { return CopyTexts().isEmpty(); })) << "the copy stayed";
        EXPECT_EQ(End(SIGTERM), 0);
        if (!restore) {
            EXPECT_EQ(drive.read(file), before);
        }
    }

    TempDrive drive; // before the server: its environment names the drive
    std::unique_ptr<PrivateXServer> server;
    QProcess program;
    QMap<QString, QString> programEnvironment; // beside the server's, for the programs started
};

#define SKIP_WITHOUT_DISPLAY_TOOLS()                                                                                   \
    do {                                                                                                               \
        QOR_SKIP_WITHOUT_X_SERVER(*server);                                                                            \
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())                                       \
            GTEST_SKIP() << "xdotool is not installed";                                                                \
    } while (false)

} // namespace

TEST_F(RecoveryProgram, TheEditorsTypedTextOutlivesSigtermAndSigkill)
{
    SKIP_WITHOUT_DISPLAY_TOOLS();
    const QString editor = Install(QStringLiteral("editor/frame/editor"));
    drive.write(QStringLiteral("notes.txt"), "first line\r\n");
    const struct {
        int signal;
        const char* typed;
        bool restore;
    } rounds[] = {{SIGTERM, "typed words ", true}, {SIGKILL, "more ", false}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        const QByteArray before = drive.read(QStringLiteral("notes.txt"));
        const QString expected = QString::fromLatin1(round.typed) + QString::fromUtf8(before).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

        SetClockFor(round.signal);
        ASSERT_NO_FATAL_FAILURE(Start(editor, {QStringLiteral("C:\\notes.txt")}));
        const QString frame = Window(QStringLiteral("notes\\.txt"));
        ASSERT_FALSE(frame.isEmpty());
        Type(frame, QLatin1String(round.typed));
        ASSERT_NO_FATAL_FAILURE(EndAfterTyping(
            round.signal,
            // A new window's name in the title: the editor has taken every key typed before.
            [&] {
                Keys(frame, {QStringLiteral("ctrl+n")});
                EXPECT_FALSE(Window(QStringLiteral("Untitled")).isEmpty());
            },
            [&] { return CopyTexts() == QStringList{expected}; }));
        EXPECT_EQ(CopyTexts(), QStringList{expected});
        EXPECT_EQ(drive.read(QStringLiteral("notes.txt")), before);

        const QByteArray saved = expected.toUtf8().replace("\n", "\r\n");
        AnswerTheOffer(editor, round.restore, QStringLiteral("notes\\.txt"), QStringLiteral("notes.txt"),
                       [&](const QByteArray& file) { return file == saved; });
    }
}

// Killed (SIGKILL) after typing on line 2 of a file with a tab and CR LF, restored at the next
// start and saved by Ctrl+S: line 1 keeps its tab, as a save before the kill would have kept it.
TEST_F(RecoveryProgram, TheEditorsRestoredTextKeepsTheLinesItsFileHad)
{
    SKIP_WITHOUT_DISPLAY_TOOLS();
    const QString editor = Install(QStringLiteral("editor/frame/editor"));
    drive.write(QStringLiteral("Makefile"), "a\tb\r\nx\r\n");
    SetClockFor(SIGKILL);
    ASSERT_NO_FATAL_FAILURE(Start(editor, {QStringLiteral("C:\\Makefile")}));
    const QString frame = Window(QStringLiteral("Makefile"));
    ASSERT_FALSE(frame.isEmpty());
    Keys(frame, {QStringLiteral("Down")});
    Type(frame, QStringLiteral("typed "));
    // The tab shows as blanks; the copy holds the text as shown.
    ASSERT_NO_FATAL_FAILURE(EndAfterTyping(SIGKILL, [] {}, [&] {
        const QStringList texts = CopyTexts();
        return texts.size() == 1 && texts[0].startsWith(u'a') && texts[0].endsWith(QStringLiteral(" b\ntyped x\n"));
    }));
    EXPECT_EQ(drive.read(QStringLiteral("Makefile")), QByteArray("a\tb\r\nx\r\n"));
    AnswerTheOffer(editor, true, QStringLiteral("Makefile"), QStringLiteral("Makefile"),
                   [](const QByteArray& file) { return file == "a\tb\r\ntyped x\r\n"; });
}

TEST_F(RecoveryProgram, TheAddressBooksUnsavedRecordOutlivesSigtermAndSigkill)
{
    SKIP_WITHOUT_DISPLAY_TOOLS();
    const QString galvim = InstallAddressBook();
    const struct {
        int signal;
        const char* name;
        bool restore;
    } rounds[] = {{SIGTERM, "Carol", true}, {SIGKILL, "Dave", false}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        const QByteArray before = drive.read(QStringLiteral("qor/galvim.txt"));
        const QString name = QLatin1String(round.name);
        // The count of records, then the new first record.
        const QString firstLines = QString::number(before.left(before.indexOf('\r')).toInt() + 1) + u'\n' + name;

        SetClockFor(round.signal);
        ASSERT_NO_FATAL_FAILURE(Start(galvim));
        const QString window = Window(QStringLiteral("^Galvim under test$"));
        ASSERT_FALSE(window.isEmpty());
        // A new first record, its name typed into its first cell (below the two tool bars, 63
        // and 32 pixels high, and the header row).
        Keys(window, {QStringLiteral("ctrl+a")});
        Click(window, 60, 125);
        Type(window, name);
        Keys(window, {QStringLiteral("Return")});
        ASSERT_NO_FATAL_FAILURE(EndAfterTyping(
            round.signal,
            // The about box, from the label at the right of the second tool bar: the address
            // book has taken every key before the click.
            [&] {
                Click(window, 440, 79);
                EXPECT_FALSE(Window(QStringLiteral("^Information$")).isEmpty());
            },
            [&] { return CopyTexts().value(0).section(u'\n', 1, 1) == name; }));
        ASSERT_EQ(CopyTexts().size(), 1);
        EXPECT_EQ(CopyTexts()[0].section(u'\n', 0, 1), firstLines);
        EXPECT_EQ(drive.read(QStringLiteral("qor/galvim.txt")), before);

        const QByteArray saved = QString(firstLines).replace(u'\n', QStringLiteral("\r\n")).toUtf8();
        AnswerTheOffer(galvim, round.restore, QStringLiteral("^Galvim under test$"), QStringLiteral("qor/galvim.txt"),
                       [&](const QByteArray& file) { return file.startsWith(saved); });
    }
}

// Ctrl+C in the terminal of `./qor run editor` (SIGINT), SIGQUIT, and the loss of the display
// (the X server ended under the program): each leaves the copy, and the next start offers it.
TEST_F(RecoveryProgram, EveryEndingThatCanBeCaughtLeavesTheEditorsCopy)
{
    SKIP_WITHOUT_DISPLAY_TOOLS();
    const QString editor = Install(QStringLiteral("editor/frame/editor"));
    drive.write(QStringLiteral("notes.txt"), "first line\r\n");
    constexpr int displayLost = 0;
    const struct {
        int signal;
        const char* name;
        int status;
    } rounds[] = {{SIGINT, "SIGINT", 0}, {SIGQUIT, "SIGQUIT", 0}, {displayLost, "display lost", 1}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        const QString typed = QString::fromLatin1(round.name).toLower().remove(u' ') + u' ';
        SetClockFor(round.signal);
        ASSERT_NO_FATAL_FAILURE(Start(editor, {QStringLiteral("C:\\notes.txt")}));
        const QString frame = Window(QStringLiteral("notes\\.txt"));
        ASSERT_FALSE(frame.isEmpty());
        Type(frame, typed);
        // A new window's name in the title: the editor has taken every key typed before.
        Keys(frame, {QStringLiteral("ctrl+n")});
        ASSERT_FALSE(Window(QStringLiteral("Untitled")).isEmpty());
        EXPECT_EQ(CopyTexts(), QStringList{}) << "a copy came before the end";
        const int status = round.signal == displayLost ? LoseTheDisplay() : End(round.signal);
        EXPECT_EQ(status, round.status);
        EXPECT_EQ(CopyTexts(), QStringList{typed + QStringLiteral("first line\n")});
        EXPECT_EQ(drive.read(QStringLiteral("notes.txt")), QByteArray("first line\r\n"));

        ASSERT_NO_FATAL_FAILURE(Start(editor));
        const QString offer = Window(QStringLiteral("^Information$"));
        ASSERT_FALSE(offer.isEmpty());
        Keys(offer, {QStringLiteral("alt+n")});
        EXPECT_TRUE(WaitUntil([&] { return CopyTexts().isEmpty(); })) << "the copy stayed";
        EXPECT_EQ(End(SIGTERM), 0);
    }
}

// Sixteen keys a second, each well before the pause after the one before, for ten seconds: a
// copy comes all the same, at the latest a while after the first key not in a copy (half a
// minute; two and a half seconds here, on a clock twelve times as fast as the real one, its
// pause a quarter of a second), while the typist types on.
TEST_F(RecoveryProgram, ASteadyTypistIsNeverWithoutACopy)
{
    SKIP_WITHOUT_DISPLAY_TOOLS();
    const QString editor = Install(QStringLiteral("editor/frame/editor"));
    drive.write(QStringLiteral("notes.txt"), "first line\r\n");
    programEnvironment.insert(QStringLiteral("QOR_FAST_CLOCK"), QStringLiteral("12"));
    ASSERT_NO_FATAL_FAILURE(Start(editor, {QStringLiteral("C:\\notes.txt")}));
    const QString frame = Window(QStringLiteral("notes\\.txt"));
    ASSERT_FALSE(frame.isEmpty());
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz").repeated(6);
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), frame});
    QProcess typist;
    typist.setProcessEnvironment(server->Environment());
    // xdotool types a key about every half of the delay it is given.
    typist.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("100"), typed});
    ASSERT_TRUE(typist.waitForStarted(kWaitLimitMs));
    ASSERT_TRUE(WaitUntil([&] { return !CopyTexts().isEmpty(); })) << "no copy came";
    // Asked of the system: the process object learns of the typist's end only in an event loop.
    EXPECT_TRUE(ProcessRuns(typist.processId())) << "the copy came only once the typing stopped";
    const QString copied = CopyTexts().value(0);
    End(SIGKILL);
    StopProcess(typist);
    ASSERT_TRUE(copied.endsWith(QStringLiteral("first line\n"))) << copied.toStdString();
    const QString words = copied.chopped(int(QStringLiteral("first line\n").size()));
    EXPECT_FALSE(words.isEmpty());
    EXPECT_LT(words.size(), typed.size()) << "every key was in the first copy";
    EXPECT_TRUE(typed.startsWith(words)) << words.toStdString();
}

// The address book ended (SIGKILL) while a cell is being edited: the name typed into it is in
// the copy, and the next start restores it.
TEST_F(RecoveryProgram, TheAddressBooksCellBeingEditedOutlivesSigkill)
{
    SKIP_WITHOUT_DISPLAY_TOOLS();
    const QString galvim = InstallAddressBook();
    const QByteArray before = drive.read(QStringLiteral("qor/galvim.txt"));

    ASSERT_NO_FATAL_FAILURE(Start(galvim));
    const QString window = Window(QStringLiteral("^Galvim under test$"));
    ASSERT_FALSE(window.isEmpty());
    // A new first record, its name typed into its first cell and the cell left open.
    Keys(window, {QStringLiteral("ctrl+a")});
    Click(window, 60, 125);
    Type(window, QStringLiteral("Typed Person"));
    ASSERT_TRUE(WaitUntil([&] { return CopyTexts().value(0).section(u'\n', 1, 1) == QStringLiteral("Typed Person"); }))
        << "the name is not in the copy: " << CopyTexts().join(u'|').toStdString();
    End(SIGKILL);
    EXPECT_EQ(drive.read(QStringLiteral("qor/galvim.txt")), before);
    AnswerTheOffer(galvim, true, QStringLiteral("^Galvim under test$"), QStringLiteral("qor/galvim.txt"),
                   [](const QByteArray& file) { return file.startsWith("2\r\nTyped Person\r\n"); });
}

// Started while a copy is left and typed into at once: keys typed on as the offer comes up
// answer nothing (the Space used to press Yes) and land in no text; the offer answered with
// the mouse (No) discards the copy, and the file stays as it was.
TEST_F(RecoveryProgram, KeysTypedAsTheOfferComesUpNeverAnswerIt)
{
    SKIP_WITHOUT_DISPLAY_TOOLS();
    const QString editor = Install(QStringLiteral("editor/frame/editor"));
    drive.write(QStringLiteral("notes.txt"), "on the disk\r\n");
    os2::RecoveryCopy copy = qor::testing::RecoveryCopyOfFile(QStringLiteral("C:\\notes.txt"));
    copy.text = "kept text";
    ASSERT_FALSE(qor::testing::LeaveRecoveryCopy(QStringLiteral("C:\\qor\\QORConf\\Recovery"), QStringLiteral("editor"), 1,
                                                 copy)
                     .isEmpty());

    ASSERT_NO_FATAL_FAILURE(Start(editor, {QStringLiteral("C:\\notes.txt")}));
    const QString offer = Window(QStringLiteral("^Information$"));
    ASSERT_FALSE(offer.isEmpty());
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), offer});
    QStringList geometry;
    const auto value = [&](const QString& name) {
        for (const QString& line : geometry)
            if (line.startsWith(name + u'='))
                return line.mid(name.size() + 1).toInt();
        return 0;
    };
    const auto measure = [&] {
        geometry = Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), offer}).split(u'\n');
        return value(QStringLiteral("HEIGHT"));
    };
    const int height = measure();
    // Typed on as it came up: all of it reaches the offer before the editor looks at any.
    kill(pid_t(program.processId()), SIGSTOP);
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("one two three")});
    kill(pid_t(program.processId()), SIGCONT);
    // The offer grows by its note of the keys it dropped.
    ASSERT_TRUE(WaitUntil([&] { return measure() > height; })) << "the offer did not tell the dropped keys";
    // No, the second of the buttons Yes, No and Cancel (80 pixels wide each) at its lower right.
    Click(offer, value(QStringLiteral("WIDTH")) - 136, value(QStringLiteral("HEIGHT")) - 24);
    // Saved: the text it shows then is what the file gets.
    Keys(Window(QStringLiteral("notes\\.txt")), {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitUntil([&] { return CopyTexts().isEmpty(); })) << "the copy stayed";
    EXPECT_EQ(End(SIGTERM), 0);
    EXPECT_EQ(drive.read(QStringLiteral("notes.txt")), QByteArray("on the disk\r\n"));
}
