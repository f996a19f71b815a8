// Opening the list's items and the tools.
#include "file-manager/tests/MainFormTesting.h"

#include "controls/CustomFileControls.h"
#include "controls/XplorBtn.h"
#include "platform/testing/ModalWindows.h"
#include "settings/Translate.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace brenvik;
using namespace brenvik::testing;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

namespace {

// Presses the button of a box that bears the caption.
void PressButton(QWidget* box, const QString& caption)
{
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() == caption) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

} // namespace

namespace {

void MakeExecutable(const QString& hostPath)
{
    chmod(QFile::encodeName(hostPath).constData(), 0755);
}

} // namespace

// Opening a folder lists it, gives the tree its path and moves the history on; a folder
// whose name looks like a file's is a folder all the same.
TEST(Opening, FolderAndHistory)
{
    ProgramDrive drive;
    drive.associations({".txt C:\\BIN\\SHOW.EXE text.ico"});
    drive.mkdir(QStringLiteral("Work/DOCS/inner"));
    drive.write(QStringLiteral("Work/x.txt/only.txt"), "o");
    TestWindow w({QStringLiteral("C:\\Work")});
    TMainForm& f = w.show();
    StartLog log;
    f.BackHistory[0] = QStringLiteral("C:\\Earlier\\");
    f.ForwardHistory[0] = QStringLiteral("C:\\F1\\");
    f.ForwardHistory[1] = QStringLiteral("C:\\F2\\");

    w.select(QStringLiteral("DOCS"));
    f.mOpen2->trigger();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\DOCS\\"));
    EXPECT_EQ(f.edPath->text(), QStringLiteral("C:\\Work\\DOCS\\"));
    EXPECT_EQ(f.Dirs->Directory().toUpper(), QStringLiteral("C:\\WORK\\DOCS"));
    EXPECT_EQ(w.texts(), QStringList{QStringLiteral("inner")});
    EXPECT_EQ(f.BackHistory[0], QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(f.BackHistory[1], QStringLiteral("C:\\Earlier\\"));
    EXPECT_EQ(f.ForwardHistory[0], QString());
    EXPECT_EQ(f.ForwardHistory[1], QStringLiteral("C:\\F2\\"));

    w.list(QStringLiteral("C:\\Work\\"));
    w.select(QStringLiteral("x.txt"));
    f.mOpen->trigger();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\x.txt\\"));
    EXPECT_EQ(log.count(), 0);
    // The file in it is opened by its own name.
    w.select(QStringLiteral("only.txt"));
    f.mOpen->trigger();
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\BIN\\SHOW.EXE"));
    EXPECT_EQ(log.arguments(), QStringList{QStringLiteral("C:\\Work\\x.txt\\only.txt")});
    // Every open moves the history on, whatever the item is.
    EXPECT_EQ(f.BackHistory[0], QStringLiteral("C:\\Work\\x.txt\\"));
    EXPECT_EQ(f.BackHistory[1], QStringLiteral("C:\\Work\\"));
}

// Programs and command files by the last extension of their name, never by their folder;
// here also an extension-less file that may be run.
TEST(Opening, ProgramsByTheirName)
{
    ProgramDrive drive;
    drive.associations({".txt C:\\BIN\\SHOW.EXE text.ico"});
    for (const char* name : {"TOOL.EXE", "START.BAT", "SETUP.CMD", "REPORT.EXE.TXT", "My Setup.cmd", "run", "data"})
        drive.write(QStringLiteral("APPS/") + QLatin1String(name), "x");
    drive.write(QStringLiteral("APPS/OLD.COM/notes.txt"), "n");
    // A program without an extension: a binary, with the permission to run.
    drive.write(QStringLiteral("APPS/run"), QByteArray("\x7f" "ELF\x02\x01\x01", 7));
    MakeExecutable(drive.host(QStringLiteral("APPS/run")));
    MakeExecutable(drive.host(QStringLiteral("APPS/REPORT.EXE.TXT")));
    TestWindow w({QStringLiteral("C:\\APPS")});
    TMainForm& f = w.show();
    const struct {
        const char* folder;
        const char* item;
        const char* program;
        QStringList arguments;
    } cases[] = {
        {"C:\\APPS\\", "TOOL.EXE", "C:\\APPS\\TOOL.EXE", {}},
        {"C:\\APPS\\", "START.BAT", "C:\\APPS\\START.BAT", {}},
        {"C:\\APPS\\", "SETUP.CMD", "cmd.exe", {"/c", "C:\\APPS\\SETUP.CMD"}},
        {"C:\\APPS\\", "My Setup.cmd", "cmd.exe", {"/c", "C:\\APPS\\My Setup.cmd"}},
        {"C:\\APPS\\", "REPORT.EXE.TXT", "C:\\BIN\\SHOW.EXE", {"C:\\APPS\\REPORT.EXE.TXT"}},
        {"C:\\APPS\\", "run", "C:\\APPS\\run", {}},
        {"C:\\APPS\\OLD.COM\\", "notes.txt", "C:\\BIN\\SHOW.EXE", {"C:\\APPS\\OLD.COM\\notes.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        w.list(QLatin1String(c.folder));
        StartLog log;
        w.select(QString::fromUtf8(c.item));
        f.mOpen2->trigger();
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(log.last().PgmName, QLatin1String(c.program));
        EXPECT_EQ(log.arguments(), c.arguments);
        EXPECT_EQ(log.folders.last().toUpper(), QString::fromLatin1(c.folder).chopped(1).toUpper());
    }
    // An extension-less file without the permission is no program: a text, it opens in
    // the editor.
    w.list(QStringLiteral("C:\\APPS\\"));
    StartLog log;
    w.select(QStringLiteral("data"));
    f.mOpen2->trigger();
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\prog\\editor.exe"));
    log.requests.clear();

    // Enter and a double click open the item once.
    QApplication::setActiveWindow(&f);
    f.vFiles->setFocus();
    w.press(QStringLiteral("TOOL.EXE"));
    QTest::keyClick(f.vFiles, Qt::Key_Return);
    EXPECT_EQ(log.count(), 1);
    w.press(QStringLiteral("TOOL.EXE"), true);
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\APPS\\TOOL.EXE"));
}

// A data file goes to the program of the first entry its name ends in, as its picture in
// the list says; a .cmd program runs through the command processor with the file; a text
// of no type that is no shortcut opens in the editor, and a FIFO opens nothing and holds
// nothing up.
TEST(Opening, DataFilesByAssociation)
{
    qor::testing::FailIfStuck guard;
    ProgramDrive drive;
    drive.associations({".htm C:\\BIN\\HTM.EXE htm.ico", ".html C:\\BIN\\HTML.EXE html.ico",
                        ".log C:\\BIN\\SHOW.CMD log.ico", ".txt viewer text.ico"});
    for (const char* name : {"index.html", "page.htm", "a.log", "say \"hi\" now.txt", "notes.xyz", "plain"})
        drive.write(QStringLiteral("DOCS/") + QLatin1String(name), "text");
    drive.plantSpecialFiles(QStringLiteral("DOCS"));
    TestWindow w({QStringLiteral("C:\\DOCS")});
    TMainForm& f = w.show();
    const struct {
        const char* item;
        const char* program;
        QStringList arguments;
    } cases[] = {
        {"index.html", "C:\\BIN\\HTML.EXE", {"C:\\DOCS\\index.html"}},
        {"page.htm", "C:\\BIN\\HTM.EXE", {"C:\\DOCS\\page.htm"}},
        {"a.log", "cmd.exe", {"/c", "C:\\BIN\\SHOW.CMD", "C:\\DOCS\\a.log"}},
        {"say \"hi\" now.txt", "viewer", {"C:\\DOCS\\say \"hi\" now.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        StartLog log;
        w.select(QString::fromUtf8(c.item));
        // The list shows the picture of the entry that opens the file.
        const int entry = f.AssocLookup.Find(QString::fromUtf8(c.item).toLower());
        EXPECT_EQ(f.vFiles->GetItem(f.vFiles->GetItemIndex())->Icon, f.AssocIcons.value(entry));
        f.mOpen2->trigger();
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(log.last().PgmName, QLatin1String(c.program));
        EXPECT_EQ(log.arguments(), c.arguments);
        EXPECT_EQ(log.folders.last().toUpper(), QStringLiteral("C:\\DOCS"));
    }
    StartLog log;
    for (const char* item : {"notes.xyz", "plain"}) {
        SCOPED_TRACE(item);
        w.select(QLatin1String(item));
        f.mOpen2->trigger();
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\prog\\editor.exe"));
        EXPECT_EQ(log.arguments(), QStringList{QStringLiteral("C:\\DOCS\\") + QLatin1String(item)});
        log.requests.clear();
    }
    for (const char* item : {"fifo", "to-fifo", "to-zero"}) {
        if (!w.texts().contains(QLatin1String(item)))
            continue;
        w.select(QLatin1String(item));
        f.mOpen2->trigger();
    }
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\DOCS\\"));
}

// A file of no type opens by what it holds: a script the user may run runs in the listed
// folder, one that may not be run opens in the editor, and of anything else the user is
// told which kind has no program and where to set one.
TEST(Opening, FilesOfNoTypeByWhatTheyHold)
{
    ProgramDrive drive;
    drive.associations({".txt C:\\BIN\\SHOW.EXE text.ico"});
    drive.write(QStringLiteral("Work/run.sh"), "#!/bin/sh\necho run\n");
    drive.write(QStringLiteral("Work/draft.sh"), "#!/bin/sh\necho draft\n");
    drive.write(QStringLiteral("Work/photo.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    MakeExecutable(drive.host(QStringLiteral("Work/run.sh")));
    TestWindow w({QStringLiteral("C:\\Work")});
    TMainForm& f = w.show();
    StartLog log;

    w.select(QStringLiteral("run.sh"));
    WhileModal([&] { f.mOpen2->trigger(); }, [](QWidget* box) { PressButton(box, QStringLiteral("&Запустить")); });
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\Work\\run.sh"));
    EXPECT_EQ(log.last().PgmInputs, QString());
    EXPECT_EQ(log.folders.last().toUpper(), QStringLiteral("C:\\WORK"));
    log.requests.clear();

    w.select(QStringLiteral("draft.sh"));
    f.mOpen2->trigger();
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\prog\\editor.exe"));
    EXPECT_EQ(log.arguments(), QStringList{QStringLiteral("C:\\Work\\draft.sh")});

    w.select(QStringLiteral("photo.png"));
    const ShownBox box = BoxShownBy([&] { f.mOpen2->trigger(); });
    EXPECT_EQ(log.count(), 1);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.caption, QStringLiteral("photo.png"));
    EXPECT_EQ(box.text, QStringLiteral("Для файлов .png не задана программа. Задайте её в Бренвике: выделите такой "
                                       "файл, Открыть c > Выбрать программу."));
}

// A script the user may run, with or without an extension, asks whether to run it or open
// it: Run starts it in its folder, Open starts the editor on it, Cancel starts nothing. A
// program that is no script runs at once.
TEST(Opening, AScriptThatMayRunAsksToRunOrOpen)
{
    ProgramDrive drive;
    drive.associations({});
    drive.write(QStringLiteral("Work/build.sh"), "#!/bin/sh\necho build\n");
    drive.write(QStringLiteral("Work/tidy"), "#!/bin/sh\necho tidy\n");
    drive.write(QStringLiteral("Work/tool"), QByteArray("\x7f" "ELF\x02\x01\x01", 7));
    for (const char* name : {"Work/build.sh", "Work/tidy", "Work/tool"})
        MakeExecutable(drive.host(QLatin1String(name)));
    TestWindow w({QStringLiteral("C:\\Work")});
    TMainForm& f = w.show();
    const struct {
        const char* item;
        const char* button;
        const char* program;
        QStringList arguments;
    } cases[] = {
        {"build.sh", "&Запустить", "C:\\Work\\build.sh", {}},
        {"build.sh", "&Открыть", "C:\\prog\\editor.exe", {QStringLiteral("C:\\Work\\build.sh")}},
        {"build.sh", "Отмена", nullptr, {}},
        {"tidy", "&Запустить", "C:\\Work\\tidy", {}},
        {"tidy", "&Открыть", "C:\\prog\\editor.exe", {QStringLiteral("C:\\Work\\tidy")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.button);
        StartLog log;
        w.select(QLatin1String(c.item));
        QString text;
        WhileModal([&] { f.mOpen2->trigger(); },
                   [&](QWidget* box) {
                       text = box->findChild<QLabel*>(QStringLiteral("MessageText"))->text();
                       PressButton(box, QString::fromUtf8(c.button));
                   });
        EXPECT_TRUE(text.startsWith(QLatin1String(c.item))) << text.toStdString();
        if (!c.program) {
            EXPECT_EQ(log.count(), 0);
            continue;
        }
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(log.last().PgmName, QLatin1String(c.program));
        if (!c.arguments.isEmpty()) {
            EXPECT_EQ(log.arguments(), c.arguments);
        }
        EXPECT_EQ(log.folders.last().toUpper(), QStringLiteral("C:\\WORK"));
    }
    StartLog log;
    w.select(QStringLiteral("tool"));
    WithoutModal([&] { f.mOpen2->trigger(); });
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\Work\\tool"));
}

// Shortcut files: a program with its folder and its own parameter text, a folder (with or
// without its final "\"), a type of nothing to open, and a mark in small letters.
TEST(Opening, Shortcuts)
{
    ProgramDrive drive;
    drive.associations({});
    drive.mkdir(QStringLiteral("APPS"));
    drive.write(QStringLiteral("Other/only.txt"), "o");
    const QString comment = QStringLiteral("//link");
    drive.shortcut(QStringLiteral("Links/app"), {"[SHORTCUT]", comment, "APP", "C:\\APPS\\X.EXE", "C:\\APPS\\",
                                                 "-a \"b c\""});
    drive.shortcut(QStringLiteral("Links/folder"), {"[SHORTCUT]", comment, "FOLDER", "C:\\Other\\", "", ""});
    drive.shortcut(QStringLiteral("Links/bare"), {"[SHORTCUT]", comment, "HDD", "C:\\Other", "", ""});
    drive.shortcut(QStringLiteral("Links/odd"), {"[SHORTCUT]", comment, "PRINTER", "C:\\Other\\", "", ""});
    drive.shortcut(QStringLiteral("Links/lower"), {"[shortcut]", comment, "FOLDER", "C:\\Other\\", "", ""});
    TestWindow w({QStringLiteral("C:\\Links")});
    TMainForm& f = w.show();
    StartLog log;

    w.select(QStringLiteral("app"));
    f.mOpen2->trigger();
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\APPS\\X.EXE"));
    EXPECT_EQ(log.last().PgmInputs, QStringLiteral("-a \"b c\""));
    EXPECT_EQ(log.folders.last().toUpper(), QStringLiteral("C:\\APPS"));

    for (const char* item : {"folder", "bare"}) {
        SCOPED_TRACE(item);
        w.list(QStringLiteral("C:\\Links\\"));
        w.select(QLatin1String(item));
        f.mOpen2->trigger();
        EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Other\\"));
        EXPECT_EQ(w.texts(), QStringList{QStringLiteral("only.txt")});
    }
    // A mark in small letters makes no shortcut: the text opens in the editor.
    w.list(QStringLiteral("C:\\Links\\"));
    w.select(QStringLiteral("lower"));
    f.mOpen2->trigger();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Links\\"));
    ASSERT_EQ(log.count(), 2);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\prog\\editor.exe"));
    // A shortcut of a type nothing stands for is not even listed; opened, it does nothing.
    EXPECT_FALSE(w.texts().contains(QStringLiteral("odd")));
    f.OpenDataFile(QStringLiteral("C:\\Links\\odd"));
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Links\\"));
    EXPECT_EQ(log.count(), 2);
}

// The search program gets the listed folder, the text editor the selected item; a tool
// with a drive is used as it is, one of the program folder from there, any other by name.
TEST(Opening, FindAndViewTools)
{
    ProgramDrive drive;
    drive.associations({});
    drive.write(QStringLiteral("prog/find.exe"), "f");
    drive.write(QStringLiteral("prog/editor"), "e");
    drive.write(QStringLiteral("Work/a b.txt"), "a");
    TestWindow w({QStringLiteral("C:\\Work")});
    TMainForm& f = w.show();
    const struct {
        const char* value;
        const char* program;
    } tools[] = {
        {"C:\\TOOLS\\FIND.EXE", "C:\\TOOLS\\FIND.EXE"},
        {"find.exe", "C:\\prog\\find.exe"},
        {"editor", "C:\\prog\\editor"},
        {"editor.exe", "C:\\prog\\editor.exe"},
        {"catfish", "catfish"},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.value);
        StartLog log;
        f.FindUtil = QLatin1String(t.value);
        f.bFind->click();
        f.TextUtil = QLatin1String(t.value);
        w.select(QStringLiteral("a b.txt"));
        f.mViewFile->trigger();
        ASSERT_EQ(log.count(), 2);
        EXPECT_EQ(log.requests[0].PgmName, QLatin1String(t.program));
        EXPECT_EQ(os2::SplitArguments(log.requests[0].PgmInputs), QStringList{QStringLiteral("C:\\Work\\")});
        EXPECT_EQ(log.requests[1].PgmName, QLatin1String(t.program));
        EXPECT_EQ(log.arguments(), QStringList{QStringLiteral("C:\\Work\\a b.txt")});
        for (const QString& folder : std::as_const(log.folders))
            EXPECT_EQ(folder.toUpper(), QStringLiteral("C:\\WORK"));
    }
    // Without a search program Find says where to set one, and which one this machine has
    // (or that it has none); without a viewer F3 does nothing.
    StartLog log;
    f.FindUtil.clear();
    f.TextUtil.clear();
    drive.write(QStringLiteral("bin/catfish"), "#!/bin/sh\n");
    MakeExecutable(drive.host(QStringLiteral("bin/catfish")));
    const struct {
        QString path;
        const char* advice;
    } machines[] = {
        {drive.host(QStringLiteral("bin")), "Здесь есть catfish: впишите её имя."},
        {drive.host(QStringLiteral("Work")), "Здесь нет ни одной: установите catfish или kfind."},
    };
    for (const auto& m : machines) {
        qor::testing::ScopedEnv path("PATH", m.path.toUtf8());
        const ShownBox box = BoxShownBy([&] { f.mFind2->trigger(); });
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Программа поиска не задана"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(QString::fromUtf8(m.advice))) << box.text.toStdString();
    }
    f.mViewFile->trigger();
    EXPECT_EQ(log.count(), 0);
}

// The archiver gets the archive and the item as two whole paths in the listed folder,
// starts in no folder of its own, and the list is read again with the same place
// selected; an answer that names another folder starts nothing.
TEST(Opening, ArchiveAndNewWindow)
{
    ProgramDrive drive;
    drive.general("execerrors=1\r\n");
    drive.associations({});
    drive.write(QStringLiteral("My Docs/a.txt"), "a");
    drive.write(QStringLiteral("My Docs/b.txt"), "b");
    TestWindow w({QStringLiteral("C:\\My Docs")});
    TMainForm& f = w.show();
    SavedImports keep;
    LibraryImports().QORPROMPTDIALOG = FakePrompt::Call;
    f.Archiver = QStringLiteral("zip");
    os2::DosSetCurrentDir(QStringLiteral("C:\\qor"));

    StartLog log;
    FakePrompt::answer = QStringLiteral("new");
    w.select(QStringLiteral("b.txt"));
    const int32_t place = f.vFiles->GetItemIndex();
    drive.write(QStringLiteral("My Docs/0.txt"), "listed again");
    f.mArchive->trigger();
    EXPECT_EQ(FakePrompt::asked, (QStringList{"Имя архива:", "Добавление в архив zip", "new"}));
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("zip"));
    EXPECT_EQ(log.arguments(), (QStringList{"C:\\My Docs\\new", "C:\\My Docs\\b.txt"}));
    EXPECT_EQ(log.folders.last().toUpper(), QStringLiteral("C:\\QOR"));
    EXPECT_TRUE(w.texts().contains(QStringLiteral("0.txt")));
    EXPECT_EQ(f.vFiles->GetItemIndex(), place);

    for (const char* answer : {"..\\up", "C:\\elsewhere", "sub/x", ".."}) {
        FakePrompt::answer = QLatin1String(answer);
        const ShownBox box = BoxShownBy([&] { f.mArchive->trigger(); });
        EXPECT_TRUE(box.shown) << answer;
    }
    FakePrompt::answer.clear();
    f.mArchive->trigger();
    EXPECT_EQ(log.count(), 1);
    // Without an archiver nothing is asked or started, and the box says where to set one.
    f.Archiver.clear();
    FakePrompt::asked.clear();
    const ShownBox none = BoxShownBy([&] { f.mArchive->trigger(); });
    EXPECT_TRUE(none.shown);
    EXPECT_TRUE(none.text.contains(QStringLiteral("Archiver="))) << none.text.toStdString();
    EXPECT_TRUE(FakePrompt::asked.isEmpty());
    EXPECT_EQ(log.count(), 1);
    f.Archiver = QStringLiteral("zip");

    // A second window on the listed folder.
    f.bNewWindow->click();
    ASSERT_EQ(log.count(), 2);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\prog\\brenvik.exe"));
    EXPECT_EQ(log.last().PgmInputs, QStringLiteral("\"C:\\My Docs\\\""));
    EXPECT_EQ(log.folders.last().toUpper(), QStringLiteral("C:\\PROG"));
}
