// The editor's main job done with the keyboard alone, as a user without a mouse does it: the
// program itself under a private X server with a window manager, driven by keys through the
// server and never by a pointer event. Ctrl+O and the open dialog's list open a file, the
// text takes what is typed, Ctrl+F and the find dialog move the caret to a word, File > Save
// as (Alt and its letters) and the save dialog's name field write the text under a new name;
// the file on the disk is checked.
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;

namespace {

// Patterns (xdotool's, extended regular expressions) of the windows' titles, in English.
const QString editorTitle = QStringLiteral("^Editor/2 - \\[%1\\]$");
const QString untitled = QStringLiteral("Untitled\\.txt");
const QString opened = QStringLiteral("c:\\\\walk\\\\note\\.txt");
const QString savedAs = QStringLiteral("c:\\\\walk\\\\copy\\.txt");

} // namespace

TEST(EditorByKeysX11, OpenTypeFindAndSaveAsWithoutAMouse)
{
    PrivateXServer x(PrivateXServer::WindowManager::JwmClickFocus);
    QOR_SKIP_WITHOUT_X_SERVER(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";

    // The program in a folder of its own (it keeps its settings there), the English
    // language file as shipped, and the file to open.
    qor::testing::TempDrive drive;
    drive.mkdir(QStringLiteral("prog"));
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.mkdir(QStringLiteral("qor/Languages"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=en_en\r\n");
    ASSERT_TRUE(QFile::copy(qor::testing::sourceDir() + QStringLiteral("/home/Languages/en_en.nls"),
                            drive.host(QStringLiteral("qor/Languages/en_en.nls"))));
    const QString program = drive.host(QStringLiteral("prog/editor"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../editor"), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray note = "first line\r\nneedle here\r\n";
    drive.write(QStringLiteral("walk/note.txt"), note);

    QProcess editor;
    QProcessEnvironment env = x.Environment();
    env.insert(QStringLiteral("QOR_DRIVES"), qEnvironmentVariable("QOR_DRIVES"));
    env.insert(QStringLiteral("QOR_HOME"), QStringLiteral("C:\\qor"));
    env.remove(QStringLiteral("QOR_TEST"));
    editor.setProcessEnvironment(env);
    editor.setWorkingDirectory(drive.root());
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(program, {});
    ASSERT_TRUE(editor.waitForStarted(10000));
    struct Stop {
        QProcess& process;
        ~Stop() { qor::testing::StopProcess(process); }
    } stop{editor};

    const QString frame = x.WaitForWindow(editorTitle.arg(untitled));
    ASSERT_FALSE(frame.isEmpty()) << "the editor's window did not show";
    const auto gone = [&](const QString& title) {
        return qor::testing::WaitUntil([&] {
            return x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                         QStringLiteral("--name"), title})
                .isEmpty();
        });
    };

    // Open: the dialog's list has the keys; End and Return go into the last folder, Down
    // takes its one file and Return opens it.
    x.PressKeys(frame, {QStringLiteral("ctrl+o")});
    const QString open = x.WaitForWindow(QStringLiteral("^Open file$"));
    ASSERT_FALSE(open.isEmpty()) << "Ctrl+O showed no open dialog";
    x.PressKeys(open, {QStringLiteral("End"), QStringLiteral("Return")});
    x.PressKeys(open, {QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_EQ(x.WaitForWindow(editorTitle.arg(opened)), frame) << "the file was not opened";

    // Type at the start of the text, then find a word of its second line.
    x.TypeText(frame, QStringLiteral("typed "));
    x.PressKeys(frame, {QStringLiteral("ctrl+f")});
    const QString find = x.WaitForWindow(QStringLiteral("^Find$"));
    ASSERT_FALSE(find.isEmpty()) << "Ctrl+F showed no find dialog";
    x.TypeText(find, QStringLiteral("needle"));
    x.PressKeys(find, {QStringLiteral("Return")});
    ASSERT_TRUE(gone(QStringLiteral("^Find$"))) << "Return did not end the find dialog";
    // The caret stands after the word found.
    x.TypeText(frame, QStringLiteral("#"));

    // Save as, from the menu by its letters; the name goes into the dialog's name field.
    x.PressKeys(frame, {QStringLiteral("alt+f"), QStringLiteral("a")});
    const QString save = x.WaitForWindow(QStringLiteral("^Save file$"));
    ASSERT_FALSE(save.isEmpty()) << "File > Save as showed no save dialog";
    x.PressKeys(save, {QStringLiteral("Tab")});
    x.TypeText(save, QStringLiteral("copy.txt"));
    x.PressKeys(save, {QStringLiteral("Return")});
    ASSERT_EQ(x.WaitForWindow(editorTitle.arg(savedAs)), frame) << "the window does not show the new name";

    const QByteArray written = "typed first line\r\nneedle# here\r\n";
    EXPECT_TRUE(qor::testing::WaitUntil([&] { return drive.read(QStringLiteral("walk/copy.txt")) == written; }))
        << "walk/copy.txt holds: " << drive.read(QStringLiteral("walk/copy.txt")).toStdString();
    EXPECT_EQ(drive.read(QStringLiteral("walk/note.txt")), note) << "the file opened stays as it was";
}
