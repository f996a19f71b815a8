// Two editors, each a program of its own, open one file, as opening it twice from the panel's
// Documents menu does, under jwm: the one that saves second is asked before it writes over
// what the first saved, and nothing is written until it answers; the one that holds no change
// offers, when the user comes back to it, to read the file again.
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>

using namespace qor::testing;

namespace {

class TwoEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        server = std::make_unique<PrivateXServer>(PrivateXServer::WindowManager::JwmClickFocus);
    }

    void TearDown() override
    {
        for (QProcess& editor : editors)
            StopProcess(editor);
        server.reset();
    }

    // The editor of the build, installed at the home folder's root.
    QString Install() const
    {
        const QString from = QCoreApplication::applicationDirPath() + QStringLiteral("/../../editor/frame/editor");
        const QString to = drive.host(QStringLiteral("qor/editor"));
        EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
        return to;
    }

    // Starts editor `n` on the file; its frame's window once it shows the file's name.
    QString Start(int n, const QString& program, const QString& file)
    {
        QProcess& editor = editors[n];
        editor.setProcessEnvironment(server->Environment());
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(program, {file});
        EXPECT_TRUE(editor.waitForStarted(kWaitLimitMs)) << program.toStdString();
        QString window;
        EXPECT_TRUE(WaitUntil([&] {
            window = Xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                              QString::number(editor.processId()), QStringLiteral("--name"), QStringLiteral("notes\\.txt")})
                         .section(u'\n', 0, 0);
            return !window.isEmpty();
        })) << "editor " << n << " showed no window";
        return window;
    }

    QString Xdotool(const QStringList& arguments) const { return server->RunTool(QStringLiteral("xdotool"), arguments); }
    void Keys(const QString& window, const QStringList& keys) const { server->PressKeys(window, keys); }
    void Type(const QString& window, const QString& text) const { server->TypeText(window, text); }
    // A message box, once it shows ("" when none comes).
    QString Box(const QString& caption) const { return server->WaitForWindow(u'^' + caption + u'$'); }
    bool Gone(const QString& window) const
    {
        return WaitUntil([&] {
            return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                            QStringLiteral("^Warning$|^Information$")})
                .split(u'\n')
                .indexOf(window) < 0;
        });
    }
    QByteArray Notes() const { return drive.read(QStringLiteral("notes.txt")); }

    TempDrive drive; // before the server: its environment names the drive
    std::unique_ptr<PrivateXServer> server;
    QProcess editors[2];
};

} // namespace

TEST_F(TwoEditors, TheSecondSaveAsksAndTheOtherWindowOffersToReadTheFileAgain)
{
    QOR_SKIP_WITHOUT_X_SERVER(*server);
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    const QString program = Install();
    drive.write(QStringLiteral("notes.txt"), "notes\n");
    const QString first = Start(0, program, QStringLiteral("C:\\notes.txt"));
    const QString second = Start(1, program, QStringLiteral("C:\\notes.txt"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    ASSERT_NE(first, second);

    // The second takes a change; the first saves one of its own.
    Type(second, QStringLiteral("plus B "));
    Type(first, QStringLiteral("plus A "));
    Keys(first, {QStringLiteral("ctrl+s")});
    ASSERT_TRUE(WaitUntil([&] { return Notes() == "plus A notes\n"; })) << Notes().toStdString();

    // The second's save asks; until it is answered the file is the first's, and Cancel
    // writes nothing: asked again, the file is still the first's.
    Keys(second, {QStringLiteral("ctrl+s")});
    QString box = Box(QStringLiteral("Warning"));
    ASSERT_FALSE(box.isEmpty()) << "the second save did not ask";
    EXPECT_EQ(Notes(), "plus A notes\n");
    Keys(box, {QStringLiteral("Escape")});
    ASSERT_TRUE(Gone(box));
    Keys(second, {QStringLiteral("ctrl+s")});
    box = Box(QStringLiteral("Warning"));
    ASSERT_FALSE(box.isEmpty()) << "the save after Cancel did not ask";
    EXPECT_EQ(Notes(), "plus A notes\n");

    // Overwrite: now the second's text is the file.
    Keys(box, {QStringLiteral("alt+o")});
    ASSERT_TRUE(WaitUntil([&] { return Notes() == "plus B notes\n"; })) << Notes().toStdString();

    // Back in the first, which holds no change: it offers to read the file again, and then
    // saves over it without a question.
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), first});
    box = Box(QStringLiteral("Information"));
    ASSERT_FALSE(box.isEmpty()) << "coming back offered nothing";
    Keys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(Gone(box));
    Keys(first, {QStringLiteral("Home")});
    Type(first, QStringLiteral("A2 "));
    Keys(first, {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitUntil([&] { return Notes() == "A2 plus B notes\n"; })) << Notes().toStdString();
}
