// The program itself under a private X server with a window manager, driven with keys and
// the pointer as a user drives it (its main job by keys alone), its copier really copying and deleting: the destination
// dialog opens at the listed folder and takes a folder highlighted in it, the Delete key
// deletes what the question names and always asks, a script runs, Open with > Choose
// program opens the file, and a folder whose name holds a line feed shows it escaped and is
// found again by its shown path.
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;

namespace {

// The program and its copier laid out as an install lays them out, in C:\prog and
// C:\prog\Utils (copies: a program's folder is the folder of the running file), with the
// suite's home folder C:\qor.
struct InstalledDrive : qor::testing::TempDrive {
    InstalledDrive()
    {
        mkdir(QStringLiteral("prog/Utils"));
        mkdir(QStringLiteral("qor/QORConf"));
        const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/../");
        installed = install(build + QStringLiteral("brenvik"), QStringLiteral("prog/brenvik"))
            && install(build + QStringLiteral("sorvak/sorvak"), QStringLiteral("prog/Utils/sorvak"));
    }
    bool install(const QString& program, const QString& relative) const
    {
        return QFile::copy(program, host(relative))
            && QFile::setPermissions(host(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Whether the entry comes to be there (or goes) within the time.
    bool becomes(const QString& relative, bool there, int ms = 30000) const
    {
        return qor::testing::WaitUntil([&] { return exists(relative) == there; }, ms);
    }
    bool installed = false;
};

// The program started on a folder, its current folder the drive's root: what it starts
// really runs (no test's recording), a power request is only recorded. Ended with SIGTERM.
class RunningBrenvik {
public:
    RunningBrenvik(const PrivateXServer& x, const InstalledDrive& drive, const QString& folder)
    {
        QProcessEnvironment env = x.Environment();
        env.insert(QStringLiteral("QOR_DRIVES"), qEnvironmentVariable("QOR_DRIVES"));
        env.insert(QStringLiteral("QOR_HOME"), QStringLiteral("C:\\qor"));
        env.remove(QStringLiteral("QOR_TEST"));
        env.remove(QStringLiteral("QOR_SESSION_LOG"));
        env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS"), QStringLiteral("record"));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(drive.root());
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(drive.host(QStringLiteral("prog/brenvik")), {folder});
    }
    ~RunningBrenvik()
    {
        if (m_process.state() == QProcess::Running) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            m_process.waitForFinished(20000);
        }
        StopProcess(m_process);
    }
    RunningBrenvik(const RunningBrenvik&) = delete;
    RunningBrenvik& operator=(const RunningBrenvik&) = delete;
    bool started() { return m_process.waitForStarted(10000); }

private:
    QProcess m_process;
};

// A user at the server: keys, typing and clicks go, in order, to the window that has the
// focus; each command has reached the server when it returns.
class User {
public:
    explicit User(const PrivateXServer& x) : m_x(x) {}
    void activate(const QString& window) const
    {
        run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    }
    void key(const QString& keys) const { run({QStringLiteral("key"), keys}); }
    void type(const QString& text) const { run({QStringLiteral("type"), text}); }
    // A click at a point of a window, from its top left corner.
    void click(const QString& window, int x, int y) const
    {
        run({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
             QStringLiteral("click"), QStringLiteral("1")});
    }
    QSize size(const QString& window) const
    {
        QSize s;
        const QStringList lines = m_x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                                          QStringLiteral("--shell"), window})
                                      .split(u'\n');
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("WIDTH=")))
                s.setWidth(line.mid(6).toInt());
            if (line.startsWith(QLatin1String("HEIGHT=")))
                s.setHeight(line.mid(7).toInt());
        }
        return s;
    }
    // The file list (an empty spot of it, under the items of a small folder) and the path
    // field at the window's foot.
    void clickList(const QString& window) const
    {
        const QSize s = size(window);
        click(window, s.width() / 4, s.height() * 3 / 4);
    }
    void clickPathField(const QString& window) const { click(window, 40, size(window).height() - 10); }
    // A click at a point of a dialog given as on its design of that size: the dialog scales
    // its controls to its fonts, each way by the ratio of its size to the design's.
    void clickDesigned(const QString& window, QSize design, QPoint at) const
    {
        const QSize s = size(window);
        click(window, at.x() * s.width() / design.width(), at.y() * s.height() / design.height());
    }

private:
    void run(const QStringList& arguments) const { m_x.RunTool(QStringLiteral("xdotool"), arguments); }
    const PrivateXServer& m_x;
};

// The title pattern (xdotool's, an extended regular expression) of exactly this text.
QString Title(const QString& text)
{
    QString pattern = QStringLiteral("^");
    for (const QChar c : text) {
        if (QStringLiteral("\\^$.|?*+()[]{}").contains(c))
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'$';
}

// The program under jwm, and a user at it. The cases share one server: each ends its program
// before the next starts, and the next starts with the pointer where a new server has it.
class CommandsX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<PrivateXServer>(PrivateXServer::WindowManager::Jwm); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        QOR_SKIP_WITHOUT_X_SERVER(x);
        x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("512"), QStringLiteral("384")});
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(drive.installed) << "the program and its copier could not be put into C:\\prog";
        drive.write(QStringLiteral("qor/QORConf/brenvik.cfg"), "ShowStatus=1\r\nShowInfoPanel=1\r\n");
    }
    // The program ended, and its windows and its copier's gone from the server.
    void TearDown() override
    {
        brenvik.reset();
        if (x.SkipReason().isEmpty()) {
            EXPECT_TRUE(x.WaitForNoWindowOfClass(QStringLiteral("^(brenvik|sorvak)$")));
        }
    }
    // The program started on a folder; its window, active, once it shows with that title
    // ("" when it does not).
    QString start(const QString& folder, const QString& title)
    {
        brenvik = std::make_unique<RunningBrenvik>(x, drive, folder);
        EXPECT_TRUE(brenvik->started());
        const QString window = x.WaitForWindow(Title(title), 30000);
        EXPECT_FALSE(window.isEmpty()) << "no window titled " << title.toStdString();
        if (!window.isEmpty())
            user.activate(window);
        return window;
    }

    // A window of that title once it shows, made active ("" when it does not show).
    QString activeWhenShown(const QString& title) const
    {
        const QString window = x.WaitForWindow(Title(title), 15000);
        if (!window.isEmpty())
            user.activate(window);
        return window;
    }

    static std::unique_ptr<PrivateXServer> server;
    const PrivateXServer& x = *server;
    InstalledDrive drive;
    const User user{x};
    std::unique_ptr<RunningBrenvik> brenvik;
};

std::unique_ptr<PrivateXServer> CommandsX11::server;

} // namespace

// The case takes the one file of C:\Other; in C:\Work, Ctrl+C asks where to copy it, and
// OK in that dialog, as it opened, copies it into C:\Work (not into the program's start
// folder C:\). Then the whole of C:\Work goes into the case, and Delete, its question
// answered, deletes it.
TEST_F(CommandsX11, CopyIntoTheListedFolderAndDeleteWithTheKey)
{
    drive.write(QStringLiteral("Other/o.txt"), "o");
    drive.write(QStringLiteral("Work/a.txt"), "a");
    drive.write(QStringLiteral("Work/b.txt"), "b");
    drive.write(QStringLiteral("Work/Sub/c.txt"), "c");
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "askfordelete=1\r\n");

    const QString window = start(QStringLiteral("C:\\Other"), QStringLiteral("C:\\Other\\"));
    ASSERT_FALSE(window.isEmpty());
    user.clickList(window);
    user.key(QStringLiteral("ctrl+a"));
    user.clickPathField(window);
    user.key(QStringLiteral("ctrl+a"));
    user.type(QStringLiteral("C:\\Work"));
    user.key(QStringLiteral("Return"));
    ASSERT_EQ(x.WaitForWindow(Title(QStringLiteral("C:\\Work\\")), 15000), window)
        << "C:\\Work was not listed";

    user.clickList(window);
    user.key(QStringLiteral("ctrl+c"));
    const QString destination = activeWhenShown(QStringLiteral("Копирование"));
    ASSERT_FALSE(destination.isEmpty()) << "no dialog asked where to copy";
    user.key(QStringLiteral("Return"));
    EXPECT_TRUE(drive.becomes(QStringLiteral("Work/o.txt"), true)) << "o.txt was not copied into C:\\Work";
    EXPECT_FALSE(drive.exists(QStringLiteral("o.txt")));
    EXPECT_TRUE(drive.exists(QStringLiteral("Other/o.txt")));

    user.activate(window);
    user.clickList(window);
    user.key(QStringLiteral("ctrl+a"));
    user.key(QStringLiteral("Delete"));
    const QString question = activeWhenShown(QStringLiteral("Подтвердите Удаление"));
    ASSERT_FALSE(question.isEmpty()) << "Delete asked nothing";
    user.key(QStringLiteral("Return"));
    for (const char* gone : {"Work/a.txt", "Work/b.txt", "Work/Sub"})
        EXPECT_TRUE(drive.becomes(QLatin1String(gone), false)) << gone << " was not deleted";
    EXPECT_TRUE(drive.exists(QStringLiteral("Other/o.txt")));
}

// Started on a folder whose name holds a line feed, the window's title shows it as "\n";
// Enter on the path field's text as shown stays in that folder, which Up leaves for its
// parent (the same text typed would name the folder "nline" in "new").
TEST_F(CommandsX11, AFolderNamedWithALineFeed)
{
    drive.write(QStringLiteral("Work/new\nline/inside.txt"), "i");
    drive.mkdir(QStringLiteral("Work/new/nline"));

    const QString window =
        start(QStringLiteral("C:\\Work\\new\nline"), QStringLiteral("C:\\Work\\new\\nline\\"));
    ASSERT_FALSE(window.isEmpty());
    user.clickPathField(window);
    user.key(QStringLiteral("Return"));
    user.clickList(window);
    user.key(QStringLiteral("BackSpace"));
    EXPECT_EQ(x.WaitForWindow(Title(QStringLiteral("C:\\Work\\")), 15000), window)
        << "Up from the folder of the path field did not lead to C:\\Work";
}

// A script the user may run, opened with Enter in the list and run by Enter at the question,
// runs in the listed folder; the
// Delete key then asks before it deletes, though general.cfg says not to ask, and Esc keeps
// the file.
TEST_F(CommandsX11, AScriptRunsAndTheDeleteKeyAlwaysAsks)
{
    drive.write(QStringLiteral("Work/run.sh"), "#!/bin/sh\necho ran > ran.txt\n");
    ASSERT_TRUE(QFile::setPermissions(drive.host(QStringLiteral("Work/run.sh")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "askfordelete=0\r\n");

    const QString window = start(QStringLiteral("C:\\Work"), QStringLiteral("C:\\Work\\"));
    ASSERT_FALSE(window.isEmpty());
    user.clickList(window);
    user.key(QStringLiteral("Home"));
    user.key(QStringLiteral("Return"));
    // A script asks whether to run it or open it; Run is the default.
    const QString runOrOpen = activeWhenShown(QStringLiteral("brenvik"));
    ASSERT_FALSE(runOrOpen.isEmpty()) << "opening the script asked nothing";
    user.key(QStringLiteral("Return"));
    EXPECT_TRUE(drive.becomes(QStringLiteral("Work/ran.txt"), true)) << "run.sh did not run in C:\\Work";

    user.activate(window);
    user.key(QStringLiteral("Delete"));
    const QString question = activeWhenShown(QStringLiteral("Подтвердите Удаление"));
    ASSERT_FALSE(question.isEmpty()) << "Delete asked nothing";
    user.key(QStringLiteral("Escape"));
    user.activate(window);
    EXPECT_TRUE(drive.exists(QStringLiteral("Work/run.sh")));
}

// In the dialog that asks where to copy, a folder highlighted in the list (not opened) is
// where OK copies to: here the drive's root above the listed folder, which OK alone would
// take, and a file cannot be copied onto itself.
TEST_F(CommandsX11, TheCopyDialogTakesTheHighlightedFolder)
{
    drive.write(QStringLiteral("Work/a.txt"), "a");

    const QString window = start(QStringLiteral("C:\\Work"), QStringLiteral("C:\\Work\\"));
    ASSERT_FALSE(window.isEmpty());
    user.clickList(window);
    user.key(QStringLiteral("Home"));
    user.key(QStringLiteral("ctrl+c"));
    const QString destination = activeWhenShown(QStringLiteral("Копирование"));
    ASSERT_FALSE(destination.isEmpty()) << "no dialog asked where to copy";
    // Its design: 330 by 388; the folder list from 10,58 (310 by 255), its lines C:\ and
    // Work at the top; OK at 10,345 (80 by 28).
    const QSize design(330, 388);
    user.clickDesigned(destination, design, {165, 280});
    user.key(QStringLiteral("Home"));
    user.clickDesigned(destination, design, {50, 359});
    EXPECT_TRUE(drive.becomes(QStringLiteral("a.txt"), true)) << "a.txt was not copied into C:\\";
    EXPECT_EQ(drive.read(QStringLiteral("Work/a.txt")), QByteArray("a"));
}

// Open with > Choose program, a program chosen, OK: the association is recorded and the
// file opens with that program.
TEST_F(CommandsX11, ChooseProgramOpensTheFile)
{
    drive.write(QStringLiteral("prog/show.sh"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/shown.txt\"\n");
    ASSERT_TRUE(QFile::setPermissions(drive.host(QStringLiteral("prog/show.sh")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    drive.write(QStringLiteral("prog/QORConf/openwith.cfg"), "Show\r\nC:\\prog\\show.sh\r\n");
    drive.write(QStringLiteral("Work/a.pdf"), "%PDF-1.4");

    const QString window = start(QStringLiteral("C:\\Work"), QStringLiteral("C:\\Work\\"));
    ASSERT_FALSE(window.isEmpty());
    user.clickList(window);
    user.key(QStringLiteral("Home"));
    // The item's pop-up menu: Open, Open with > (Show, Choose program).
    user.key(QStringLiteral("shift+F10"));
    user.key(QStringLiteral("Down"));
    user.key(QStringLiteral("Down"));
    user.key(QStringLiteral("Right"));
    user.key(QStringLiteral("Down"));
    user.key(QStringLiteral("Return"));
    const QString dialog = activeWhenShown(QStringLiteral("Править ассоциации \".pdf\""));
    ASSERT_FALSE(dialog.isEmpty()) << "Choose program showed no dialog";
    // Its design: 332 by 351; the list of programs from 77,52 (250 by 213), one entry here;
    // OK at 149,315 (80 by 27).
    const QSize design(332, 351);
    user.clickDesigned(dialog, design, {202, 232});
    user.key(QStringLiteral("Home"));
    user.clickDesigned(dialog, design, {189, 328});
    EXPECT_TRUE(drive.becomes(QStringLiteral("prog/shown.txt"), true)) << "the file was not opened";
    EXPECT_TRUE(drive.read(QStringLiteral("prog/shown.txt")).contains("a.pdf")) << drive.read(QStringLiteral("prog/shown.txt")).constData();
    EXPECT_TRUE(drive.read(QStringLiteral("prog/QORConf/Associations.cfg")).contains(".pdf\r\nC:\\prog\\show.sh\r\n"));
}

// The file manager's main job by keys alone, no pointer event: into a folder, an item marked,
// copied into another folder chosen in the destination dialog, renamed, and deleted into the
// Trash after the question.
TEST_F(CommandsX11, KeysAloneEnterMarkCopyRenameAndDelete)
{
    drive.write(QStringLiteral("Work/Sub/c.txt"), "c");
    drive.write(QStringLiteral("Work/Sub/d.txt"), "d");
    drive.mkdir(QStringLiteral("Other"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "askfordelete=1\r\n");

    const QString window = start(QStringLiteral("C:\\Work"), QStringLiteral("C:\\Work\\"));
    ASSERT_FALSE(window.isEmpty());
    // The list has the keyboard from the start, on its one folder.
    user.key(QStringLiteral("Return"));
    ASSERT_EQ(x.WaitForWindow(Title(QStringLiteral("C:\\Work\\Sub\\")), 15000), window) << "Return entered no folder";

    // Space marks the current item, the first, before any arrow.
    user.key(QStringLiteral("space"));
    user.key(QStringLiteral("ctrl+c"));
    const QString destination = activeWhenShown(QStringLiteral("Копирование"));
    ASSERT_FALSE(destination.isEmpty()) << "no dialog asked where to copy";
    // From C:\Work\Sub up to C:\, opened by Right; its first folder is Other, which Return
    // takes.
    for (const char* key : {"Up", "Up", "Up", "Right", "Down", "Return"})
        user.key(QLatin1String(key));
    EXPECT_TRUE(drive.becomes(QStringLiteral("Other/c.txt"), true)) << "c.txt was not copied into C:\\Other";

    user.activate(window);
    user.key(QStringLiteral("F2"));
    const QString rename = activeWhenShown(QStringLiteral("Переименование"));
    ASSERT_FALSE(rename.isEmpty()) << "F2 asked for no name";
    user.type(QStringLiteral("e.txt"));
    user.key(QStringLiteral("Return"));
    EXPECT_TRUE(drive.becomes(QStringLiteral("Work/Sub/e.txt"), true)) << "c.txt was not renamed";
    EXPECT_FALSE(drive.exists(QStringLiteral("Work/Sub/c.txt")));

    user.activate(window);
    user.key(QStringLiteral("Delete"));
    const QString question = activeWhenShown(QStringLiteral("Подтвердите Удаление"));
    ASSERT_FALSE(question.isEmpty()) << "Delete asked nothing";
    user.key(QStringLiteral("Return"));
    EXPECT_TRUE(drive.becomes(QStringLiteral("Work/Sub/e.txt"), false)) << "e.txt was not deleted";
    EXPECT_TRUE(drive.exists(QStringLiteral("Work/Sub/d.txt")));
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/e.txt")))
        << "e.txt is not in the Trash";
}
