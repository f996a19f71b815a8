// The editor and the address book as programs on a private X server with jwm: what is typed
// and not saved outlives an end nobody could be asked about. Ended by SIGTERM (a display
// manager's hang-up, `kill`) at once, or by SIGKILL once the recovery copy has been written,
// the program's next start offers the text; restoring shows it, and the user's file stays as
// it was until saved; discarding removes the copy.
#include "platform/os/RecoveryCopies.h"
#include "platform/testing/PrivateXServer.h"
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

    // Starts the program; its recovery copy is written `recoveryDelayMs` after the last change
    // (0: the program's own pause).
    void Start(const QString& path, const QStringList& arguments = {}, int recoveryDelayMs = 0)
    {
        QProcessEnvironment environment = server->Environment();
        if (recoveryDelayMs > 0)
            environment.insert(QStringLiteral("QOR_RECOVERY_DELAY_MS"), QString::number(recoveryDelayMs));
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
        QStringList texts;
        const QString folder = drive.host(QStringLiteral("qor/QORConf/Recovery"));
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            QFile file(folder + u'/' + name);
            os2::RecoveryCopy copy;
            bool incomplete = false;
            if (file.open(QIODevice::ReadOnly) && os2::DecodeRecoveryCopy(file.readAll(), &copy, &incomplete))
                texts << QString::fromUtf8(copy.text);
        }
        return texts;
    }

    // How long after the last change the program started for a round writes its copy: at
    // SIGTERM longer than the round takes, so that what the next start offers is the copy the
    // end wrote; at SIGKILL soon.
    static int RecoveryDelayFor(int signal) { return signal == SIGTERM ? 10 * kWaitLimitMs : 500; }

    // Ends the program with the signal once it has taken what was typed: for SIGTERM as soon
    // as `taken` has made it show so, before any copy; for SIGKILL once `copied` finds what
    // was typed in the copy.
    void EndAfterTyping(int signal, const std::function<void()>& taken, const std::function<bool()>& copied)
    {
        if (signal == SIGTERM) {
            taken();
            EXPECT_EQ(CopyTexts(), QStringList{}) << "a copy came before SIGTERM";
        } else {
            ASSERT_TRUE(WaitUntil(copied))
                << "no copy of what was typed came: " << CopyTexts().join(u'|').toStdString();
        }
        const int status = End(signal);
        if (signal == SIGTERM) {
            EXPECT_EQ(status, 0);
        }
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

        ASSERT_NO_FATAL_FAILURE(Start(editor, {QStringLiteral("C:\\notes.txt")}, RecoveryDelayFor(round.signal)));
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

TEST_F(RecoveryProgram, TheAddressBooksUnsavedRecordOutlivesSigtermAndSigkill)
{
    SKIP_WITHOUT_DISPLAY_TOOLS();
    const QString galvim = Install(QStringLiteral("small-programs/galvim/galvim"));
    drive.write(QStringLiteral("qor/galvim.txt"), "1\r\nAnn\r\n    ann@example.org\r\n    123\r\n    friend\r\n");
    QByteArray texts = "Galvim under test\r\n";
    for (int line = 2; line <= 13; ++line)
        texts += "text " + QByteArray::number(line) + "\r\n";
    drive.write(QStringLiteral("qor/vemlo.cfg"), texts);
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

        ASSERT_NO_FATAL_FAILURE(Start(galvim, {}, RecoveryDelayFor(round.signal)));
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
