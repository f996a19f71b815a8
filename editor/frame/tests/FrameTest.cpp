// The editor frame driven as a user drives it: the command line, the file commands, the
// window commands, the settings file, the syntax menu, help and About.
#include "editor/frame/tests/FrameTestSupport.h"

#include "linked-dialogs/AboutDlg.h"
#include "editor/frame/FontDialog.h"
#include "editor/frame/FramePictures.h"
#include "linked-dialogs/MsgDlg.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "editor/tools/CompletionPopup.h"
#include "editor/tools/TextDrag.h"
#include "platform/os/Sessions.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/PmFonts.h"
#include "platform/testing/FormLayoutCheck.h"
#include "platform/pm/SysColors.h"
#include "platform/testing/DrawnContrast.h"
#include "platform/testing/SystemFontMatch.h"
#include "platform/testing/Waiting.h"

#include "controls/qorFileBox.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

#include <cstring>
#include <vector>

#include <sys/stat.h>

using namespace editor;
using namespace frame_testing;

namespace {

using FrameTest = Fixture;

using qor::testing::WithoutModal;

// Answers the open-file dialog with a name typed into its name field.
std::function<void(QWidget*)> ChooseFile(const QString& name, QString* caption = nullptr, QString* folder = nullptr)
{
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<qor::TQOROpenDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (caption)
            *caption = dialog->windowTitle();
        if (folder)
            *folder = dialog->PLIST->Path();
        dialog->EDNAME->setText(name);
        Click(dialog->BOK);
    };
}

QString FileText(const qor::testing::TempDrive& drive, const char* path)
{
    return QString::fromUtf8(drive.read(QLatin1String(path)));
}

// Answers the next message box with one of its buttons ("Button0" Yes, "Button1" No,
// "Button3" Cancel) once it is up, keeping its text.
class BoxAnswer {
public:
    BoxAnswer(const char* button, QString* text = nullptr)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, button, text] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("MessageBox"))
                return;
            m_timer.stop();
            if (text)
                *text = Child<QLabel>(modal, "MessageText")->text();
            Click(Child<QPushButton>(modal, button));
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

TEST_F(FrameTest, OpensTheFileOfTheCommandLine)
{
    drive.write(QStringLiteral("My Texts/a.txt"), "one\r\ntwo\r\n" + QByteArray(90, 'x') + " tail\r\n");
    BreakLongLinesOnOpening();
    TForm1& f = Frame({QStringLiteral("\"C:\\My"), QStringLiteral("Texts\\a.txt\"")});
    ASSERT_EQ(Windows().size(), 1);
    TEditor2* editor = Windows().front();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("C:\\My Texts\\a.txt"));
    EXPECT_EQ(f.ActiveEditor(), editor);
    EXPECT_EQ(f.LastFolder, QStringLiteral("C:\\My Texts\\"));
    // The long line was broken (a .txt file, the option turned on in the settings): the text
    // now differs from its file.
    EXPECT_EQ(Lines(editor).mid(0, 4),
              (QStringList{"one", "two", QString(90, QLatin1Char('x')), QStringLiteral("tail")}));
    EXPECT_TRUE(editor->Modified);
    EXPECT_EQ(f.fSize->text(), QString::number(editor->LineCount()) + QStringLiteral(" строк"));
    EXPECT_TRUE(TForm1::SubWindowOf(editor)->isMaximized());
}

TEST_F(FrameTest, CommandLineSettingsFilesAreNotBrokenAndMissingFilesOpenEmpty)
{
    const QByteArray longLine = QByteArray(60, 'k') + " " + QByteArray(60, 'v');
    drive.write(QStringLiteral("x.CFG"), longLine + "\r\n");
    BreakLongLinesOnOpening();
    Frame({QStringLiteral("C:\\x.CFG")});
    EXPECT_EQ(Lines(Windows().front()).front(), QString::fromLatin1(longLine));

    Frame({QStringLiteral("C:\\nothing.txt")});
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(Windows().front()->windowTitle(), QStringLiteral("C:\\nothing.txt"));
    EXPECT_EQ(Windows().front()->LineCount(), 1);
}

// A name is opened whole or not at all: one of 250 characters opens, and saves into, that
// very file; one longer than the editor holds (271) is refused with a box that names it,
// where a cut name would have opened, and saved into, "...report-".
TEST_F(FrameTest, ACommandLineNameOpensWholeOrIsRefused)
{
    const QString folder = QString(100, u'a') + u'/' + QString(100, u'b');
    drive.mkdir(folder);
    const auto named = [&](int length) {
        const QString tail = QStringLiteral("report-final-version.txt");
        return folder + u'/' + QString(length - 205 - tail.size(), u'c') + tail;
    };
    const auto os2Name = [](QString path) { return QStringLiteral("C:\\") + path.replace(u'/', u'\\'); };

    const QString held = named(250);
    ASSERT_EQ(os2Name(held).size(), 250);
    drive.write(held, "kept\r\n");
    TForm1& f = Frame({os2Name(held)});
    ASSERT_EQ(Windows().size(), 1);
    TEditor2* editor = Windows().front();
    EXPECT_EQ(editor->FileName, os2Name(held));
    QTest::keyClicks(editor, QStringLiteral("new "));
    WithoutModal([&] { f.mSave->trigger(); });
    EXPECT_EQ(FileText(drive, held.toUtf8().constData()), QStringLiteral("new kept\r\n"));

    const QString tooLong = named(271);
    drive.write(tooLong, "untouched\r\n");
    const auto before = drive.filesIn(folder.toUtf8());
    QString text;
    QStringList faults;
    WhileModal(
        [&] {
            frame = std::make_unique<TForm1>(ProgramFolder, QStringList{os2Name(tooLong)});
            frame->show();
        },
               [&](QWidget* box) {
                   text = Child<QLabel>(box, "MessageText")->text();
                   faults = qor::testing::LayoutFaults(box);
               });
    EXPECT_EQ(text, QStringLiteral("Имя файла длиннее 255 символов, редактор его не откроет:\n") + os2Name(tooLong));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(Windows().isEmpty());
    frame->close();
    EXPECT_EQ(drive.filesIn(folder.toUtf8()), before) << "a file was written or made";
}

// Started without a file, the frame shows a new empty text with the keyboard: what is typed
// lands in it, also before the frame has been painted. No button of the button bar takes the
// keyboard.
TEST_F(FrameTest, StartedWithoutAFileItShowsANewTextThatTakesWhatIsTyped)
{
    TForm1& f = Frame();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_EQ(Windows().size(), 1);
    TEditor2* editor = Windows().front();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Untitled.txt"));
    EXPECT_EQ(f.ActiveEditor(), editor);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("one two three"));
    EXPECT_EQ(Lines(editor), QStringList{QStringLiteral("one two three")});
    EXPECT_EQ(Windows().size(), 1);
    for (QToolButton* button : f.BtnBar->findChildren<QToolButton*>()) {
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
        EXPECT_FALSE(button->hasFocus()) << button->objectName().toStdString();
    }
    Click(f.CutButton1);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    // The buttons that show a letter are read by their hints, not as the letter.
    for (QToolButton* button : {f.CutButton1, f.CopyButton1, f.PasteButton1}) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), button->toolTip()) << button->text().toStdString();
    }

    // A key that comes before the frame has been painted opens the new text, and lands in it.
    frame = std::make_unique<TForm1>(ProgramFolder, QStringList{});
    frame->show();
    ASSERT_TRUE(Windows().isEmpty());
    QTest::keyClick(frame.get(), Qt::Key_A);
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(frame->ActiveEditor(), Windows().front());
    EXPECT_EQ(Lines(Windows().front()), QStringList{QStringLiteral("a")});
}

// The menus are whole whenever they are first wanted: opened before the frame's first paint
// they hold the items (in the same order) that the frame gives them after it without being
// opened, and a menu item's shortcut works before the first paint too.
TEST_F(FrameTest, MenusAndTheirShortcutsBeforeTheFirstPaint)
{
    const auto names = [](const QMenu* menu) {
        QStringList out;
        for (const QAction* item : menu->actions())
            out << (item->isSeparator() ? QStringLiteral("-") : item->objectName() + item->text());
        return out;
    };
    const auto menus = [](TForm1& f) {
        return std::vector<QMenu*>{f.mFile, f.mEdit, f.mOptions, f.mWin, f.mFind, f.mSpravka,
                                   f.mReopenEncoding, f.mRusChar, f.mHighlight};
    };
    drive.write(QStringLiteral("prog/DLL/pascal.dll"), "begin\r\n");
    std::vector<QStringList> opened;
    frame = std::make_unique<TForm1>(ProgramFolder, QStringList{});
    for (QMenu* menu : menus(*frame)) {
        menu->popup(QPoint(0, 0));
        opened.push_back(names(menu));
        menu->hide();
    }

    TForm1& f = Frame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.mFile->actions().isEmpty(); }));
    for (size_t i = 0; i < opened.size(); ++i) {
        SCOPED_TRACE(menus(f)[i]->objectName().toStdString());
        EXPECT_GE(opened[i].size(), 2);
        EXPECT_EQ(opened[i], names(menus(f)[i]));
    }

    frame = std::make_unique<TForm1>(ProgramFolder, QStringList{});
    frame->show();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(frame->isVisible());
    QTest::keyClick(frame.get(), Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(frame->isVisible());
}

// With the settings a fresh install has (the files the home folder ships beside the program,
// none of the user's), a script opened and saved keeps every byte, its lines over 80
// characters too: opened from the command line and with Open.
TEST_F(FrameTest, AFreshInstallSavesAnOpenedScriptUnchanged)
{
    const QDir shipped(qor::testing::sourceDir() + QStringLiteral("/home"));
    for (const QString& name : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(name), drive.host(QStringLiteral("prog/") + name));
    const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"the first words of a message that goes on past the "
                              "eightieth column, with blanks to break it at\"\necho done\n";
    drive.write(QStringLiteral("bin/say.sh"), script);
    for (const bool withOpen : {false, true}) {
        SCOPED_TRACE(withOpen ? "Open" : "command line");
        TForm1& f = withOpen ? Frame() : Frame({QStringLiteral("C:\\bin\\say.sh")});
        EXPECT_FALSE(f.mWordWrap2->isChecked());
        if (withOpen)
            WhileModal([&] { f.mOpen->trigger(); }, ChooseFile(QStringLiteral("bin\\say.sh")));
        TEditor2* editor = f.ActiveEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->LineCount(), 4);
        EXPECT_FALSE(editor->Modified);
        // Emptied meanwhile by another program: the save asks, and Overwrite writes it whole.
        drive.write(QStringLiteral("bin/say.sh"), "");
        QString question;
        WhileModal([&] { f.mSave->trigger(); }, [&](QWidget* box) {
            question = Child<QLabel>(box, "MessageText")->text();
            Click(Child<QPushButton>(box, "Button0"));
        });
        EXPECT_TRUE(question.contains(QStringLiteral("was changed on disk"))) << question.toStdString();
        EXPECT_EQ(drive.read(QStringLiteral("bin/say.sh")), script);
    }
}

// Ctrl+S as the frame takes it (its File > Save shortcut), and File > Save, on a text its file
// already holds: just opened, saved once after a change, or after a chmod that moved only the
// file's change time. Nothing is written, nothing asked; the file keeps its inode and times.
TEST_F(FrameTest, CtrlSOnAnUntouchedTextWritesNothing)
{
    drive.write(QStringLiteral("make.txt"), "all: prog\r\n\t$(CC) x\r\n");
    const QByteArray host = QFile::encodeName(drive.host(QStringLiteral("make.txt")));
    TForm1& f = Frame({QStringLiteral("C:\\make.txt")});
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    TEditor2* editor = f.ActiveEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(f.mSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    const auto untouched = [&](const char* how, const std::function<void()>& save) {
        SCOPED_TRACE(how);
        struct stat before {};
        ASSERT_EQ(::stat(host.constData(), &before), 0);
        WithoutModal(save);
        struct stat after {};
        ASSERT_EQ(::stat(host.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
        EXPECT_FALSE(editor->Modified);
    };
    const auto ctrlS = [&] { QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier); };
    untouched("opened, Ctrl+S", ctrlS);
    untouched("opened, File > Save", [&] { f.mSave->trigger(); });

    QTest::keyClicks(editor, QStringLiteral("x"));
    WithoutModal(ctrlS);
    EXPECT_EQ(drive.read(QStringLiteral("make.txt")), QByteArray("xall: prog\r\n\t$(CC) x\r\n"));
    untouched("saved, Ctrl+S", ctrlS);

    struct stat read {};
    ASSERT_EQ(::stat(host.constData(), &read), 0);
    do {
        ASSERT_EQ(::chmod(host.constData(), 0755), 0);
    } while ([&] {
        struct stat now {};
        ::stat(host.constData(), &now);
        return now.st_ctim.tv_sec == read.st_ctim.tv_sec && now.st_ctim.tv_nsec == read.st_ctim.tv_nsec;
    }());
    untouched("made executable, Ctrl+S", ctrlS);
}

// With backups on, a backup that cannot be made (a folder holds its name) is told in a box
// before anything is written; going back to the text leaves the file as it was, saving
// anyway writes it.
TEST_F(FrameTest, AFailedBackupIsAskedAboutBeforeTheSave)
{
    drive.write(QStringLiteral("docs/a.txt"), "old\r\n");
    drive.write(QStringLiteral("docs/a.BAK/inside"), "kept");
    TForm1& f = Frame({QStringLiteral("C:\\docs\\a.txt")});
    TEditor2* editor = f.ActiveEditor();
    ASSERT_NE(editor, nullptr);
    editor->EditOptions |= eoBackup;
    QTest::keyClicks(editor, QStringLiteral("new "));
    for (const char* button : {"Button3", "Button0"}) {
        SCOPED_TRACE(button);
        QString question;
        QString answer;
        WhileModal([&] { f.mSave->trigger(); }, [&](QWidget* box) {
            question = Child<QLabel>(box, "MessageText")->text();
            auto* chosen = Child<QPushButton>(box, button);
            answer = chosen->text();
            Click(chosen);
        });
        EXPECT_TRUE(question.contains(QStringLiteral("C:\\docs\\a.BAK could not be made: access denied")))
            << question.toStdString();
        EXPECT_EQ(answer, QString::fromUtf8(std::strcmp(button, "Button0") ? "&Back to the text" : "&Save anyway"));
        EXPECT_EQ(FileText(drive, "docs/a.txt").startsWith(QStringLiteral("new old")), !std::strcmp(button, "Button0"));
    }
    EXPECT_FALSE(editor->Modified);
    EXPECT_EQ(drive.read(QStringLiteral("docs/a.BAK/inside")), "kept");
}

TEST_F(FrameTest, NewThenSaveAsksForANameOnceAndSaveAsAsksBeforeOverwriting)
{
    drive.mkdir(QStringLiteral("docs"));
    TForm1& f = EmptyFrame();
    f.mNew->trigger();
    ASSERT_EQ(Windows().size(), 1);
    TEditor2* editor = Windows().front();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Untitled.txt"));
    EXPECT_EQ(editor->FileName, QStringLiteral("Untitled.txt"));
    EXPECT_EQ(f.fSize->text(), QStringLiteral("1 строк"));
    QTest::keyClicks(editor, QStringLiteral("hello"));

    f.LastFolder = QStringLiteral("C:\\docs\\");
    QString caption;
    QString folder;
    WhileModal([&] { f.mSave->trigger(); }, ChooseFile(QStringLiteral("a.txt"), &caption, &folder));
    EXPECT_EQ(caption, QStringLiteral("Сохранение файла"));
    EXPECT_EQ(folder.toUpper(), QStringLiteral("C:\\DOCS\\"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("C:\\docs\\a.txt"));
    EXPECT_TRUE(FileText(drive, "docs/a.txt").startsWith(QStringLiteral("hello")));
    EXPECT_EQ(f.LastFolder, QStringLiteral("C:\\docs\\"));

    // Now Save writes there without asking.
    QTest::keyClicks(editor, QStringLiteral("!"));
    WithoutModal([&] { f.mSave->trigger(); });
    EXPECT_TRUE(FileText(drive, "docs/a.txt").startsWith(QStringLiteral("hello!")));

    // Save as over an existing file asks first: No saves nothing, Yes replaces it.
    drive.write(QStringLiteral("docs/b.txt"), "old\r\n");
    {
        QString question;
        const BoxAnswer no("Button1", &question);
        WhileModal([&] { f.mSaveas->trigger(); }, ChooseFile(QStringLiteral("b.txt")));
        EXPECT_EQ(question, QStringLiteral("File C:\\docs\\b.txt exists, overwrite?"));
    }
    EXPECT_EQ(FileText(drive, "docs/b.txt"), QStringLiteral("old\r\n"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("C:\\docs\\a.txt"));
    {
        const BoxAnswer yes("Button0");
        WhileModal([&] { f.mSaveas->trigger(); }, ChooseFile(QStringLiteral("b.txt")));
    }
    EXPECT_TRUE(FileText(drive, "docs/b.txt").startsWith(QStringLiteral("hello!")));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("C:\\docs\\b.txt"));

    // Without a window both do nothing.
    f.CLOSEALLONCLICK();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Windows().isEmpty(); }, qor::testing::kWaitLimitMs));
    WithoutModal([&] {
        f.mSave->trigger();
        f.mSaveas->trigger();
    });
}

// A command typed into a new text past the window's right edge stays one line, and is saved
// with the line end of this system; a first save goes among the user's documents.
TEST_F(FrameTest, ANewTextTypedPastTheWindowsEdgeIsSavedAsOneLineWithLf)
{
    drive.mkdir(QStringLiteral("qor/root/Documents"));
    TForm1& f = Frame();
    EXPECT_FALSE(f.mWordWrap->isChecked());
    TEditor2* editor = f.ActiveEditor();
    ASSERT_NE(editor, nullptr);
    QString command = QStringLiteral("rsync -a --delete --exclude .cache /home/user/ /media/backup/user/ && echo done");
    command += QString(110 - command.size(), u'!');
    ASSERT_LT(editor->VisibleColumns, command.size());
    QTest::keyClicks(editor, command);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Lines(editor), (QStringList{command, QString()}));

    QString folder;
    WhileModal([&] { f.mSave->trigger(); }, ChooseFile(QStringLiteral("backup.sh"), nullptr, &folder));
    EXPECT_EQ(folder, QStringLiteral("C:\\qor\\root\\Documents"));
    EXPECT_EQ(drive.read(QStringLiteral("qor/root/Documents/backup.sh")), command.toUtf8() + '\n');
}

// At a close that asks to save a new text (the window manager's close, as the session's end
// sends it at logout), Yes opens "Save file as" among the user's documents, text files first.
TEST_F(FrameTest, ANewTextSavedAtTheCloseGoesAmongTheDocuments)
{
    drive.mkdir(QStringLiteral("qor/root/Documents"));
    TForm1& f = Frame();
    QTest::keyClicks(f.ActiveEditor(), QStringLiteral("to keep"));
    QString question, caption, folder, firstFilter;
    const int modals = qor::testing::ForEachModal([&] { f.close(); }, [&](QWidget* modal, int index) {
        if (index == 0) {
            question = Child<QLabel>(modal, "MessageText")->text();
            Click(Child<QPushButton>(modal, "Button0"));
            return;
        }
        auto* dialog = qobject_cast<qor::TQOROpenDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        folder = dialog->PLIST->Path();
        firstFilter = dialog->CBMASK->currentText();
        dialog->EDNAME->setText(QStringLiteral("kept.txt"));
        Click(dialog->BOK);
    });
    EXPECT_EQ(modals, 2);
    EXPECT_EQ(question, QStringLiteral("File Untitled.txt was changed, save?"));
    EXPECT_EQ(caption, QStringLiteral("Save file as"));
    EXPECT_EQ(folder, QStringLiteral("C:\\qor\\root\\Documents\\"));
    EXPECT_EQ(firstFilter, QStringLiteral("Текстовые файлы (*.txt;*.bat;*.htm;*.html;*.php)"));
    EXPECT_EQ(drive.read(QStringLiteral("qor/root/Documents/kept.txt")), QByteArray("to keep"));
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FrameTest, OpeningSaysWhatItChangedAndClosingWithNoKeepsTheFile)
{
    // Tabs, a line of 300 characters and one of 120 with a blank at 101, LF line ends.
    const QByteArray bytes = "a\tb\n" + QByteArray(300, 'x') + "\n" + QByteArray(100, 'y') + " " + QByteArray(19, 'z') + "\n";
    drive.write(QStringLiteral("T/MIX.TXT"), bytes);
    const QString x255(255, u'x');
    const QString x45(45, u'x');
    const QString y100(100, u'y');
    const QString z19(19, u'z');
    const QString tabsAndSplit = QStringLiteral("табуляция заменена пробелами, строки длиннее 255 символов разделены");
    struct Case {
        bool option; // "Перенос строк > 80 символов"
        QStringList lines;
        QString note;
        bool modified; // only breaking lines changes the text: the rest is the file's
    } cases[] = {
        {false, {"a       b", x255, x45, y100 + u' ' + z19, ""}, tabsAndSplit, false},
        // The 255 x have no break character and stay whole.
        {true, {"a       b", x255, x45, y100, z19, ""}, tabsAndSplit + QStringLiteral(", строки длиннее 80 символов перенесены"),
         true},
    };
    for (const Case& c : cases) {
        TForm1& f = EmptyFrame();
        if (f.mWordWrap2->isChecked() != c.option)
            f.mWordWrap2->trigger();
        WhileModal([&] { f.mOpen->trigger(); }, ChooseFile(QStringLiteral("T\\MIX.TXT")));
        TEditor2* editor = f.ActiveEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(Lines(editor), c.lines);
        f.TIMER1ONTIMER();
        EXPECT_EQ(editor->Modified, c.modified);
        EXPECT_EQ(f.tMod->text(), c.modified ? QStringLiteral("[*]") : QStringLiteral("[ ]"));
        EXPECT_EQ(f.tNote->text(), c.note);
        EXPECT_EQ(f.tEnd->text(), QStringLiteral("LF"));

        if (c.option) {
            // Ctrl+Z right after opening gives the lines as read, in one step.
            QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(Lines(editor), cases[0].lines);
            f.TIMER1ONTIMER();
            EXPECT_EQ(f.tNote->text(), tabsAndSplit);
            EXPECT_FALSE(editor->Modified); // the text is the file's again
        }

        QString question;
        {
            const BoxAnswer no("Button1", &question);
            f.mClose->trigger();
            EXPECT_TRUE(QTest::qWaitFor([&] { return Windows().isEmpty(); }, qor::testing::kWaitLimitMs));
        }
        // Nothing changed asks nothing.
        EXPECT_TRUE(question.isEmpty()) << question.toStdString();
        EXPECT_EQ(drive.read(QStringLiteral("T/MIX.TXT")), bytes);
    }
}

TEST_F(FrameTest, OpenStartsInTheLastFolderAndLoadsRtfFilesWithTheirName)
{
    drive.write(QStringLiteral("TXT/A.TXT"), "alpha\r\nbeta\r\n");
    drive.write(QStringLiteral("TXT/B.RTF"), "{\\rtf1\r\n\\par second}\r\n");
    TForm1& f = EmptyFrame();
    QString caption;
    QString folder;
    WhileModal([&] { f.mOpen->trigger(); }, ChooseFile(QStringLiteral("TXT\\A.TXT"), &caption, &folder));
    EXPECT_EQ(caption, QStringLiteral("Открытие файла"));
    EXPECT_EQ(folder.toUpper(), QStringLiteral("C:\\"));
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(Windows().front()->windowTitle(), QStringLiteral("c:\\TXT\\A.TXT"));
    EXPECT_EQ(Lines(Windows().front()).mid(0, 2), (QStringList{"alpha", "beta"}));
    EXPECT_EQ(f.LastFolder, QStringLiteral("c:\\TXT\\"));
    EXPECT_EQ(f.fSize->text(), QString::number(Windows().front()->LineCount()) + QStringLiteral(" строк"));

    WhileModal([&] { f.mOpen->trigger(); }, ChooseFile(QStringLiteral("B.RTF"), nullptr, &folder));
    EXPECT_EQ(folder.toUpper(), QStringLiteral("C:\\TXT\\"));
    ASSERT_EQ(Windows().size(), 2);
    TEditor2* rtf = f.ActiveEditor();
    // CR LF is one line end; the window carries the file's name and counts as unchanged.
    EXPECT_EQ(Lines(rtf).mid(0, 2), (QStringList{"{\\rtf1", "\\par second}"}));
    EXPECT_EQ(rtf->windowTitle(), QStringLiteral("c:\\TXT\\B.RTF"));
    EXPECT_EQ(rtf->FileName, QStringLiteral("C:\\TXT\\B.RTF"));
    EXPECT_FALSE(rtf->Modified);
    EXPECT_FALSE(rtf->BlockMarked());

    // Save writes it back under its name.
    QTest::keyClicks(rtf, QStringLiteral("X"));
    WithoutModal([&] { f.mSave->trigger(); });
    EXPECT_TRUE(FileText(drive, "TXT/B.RTF").startsWith(QStringLiteral("X{\\rtf1")));

    // A cancelled dialog opens nothing.
    WhileModal([&] { f.mOpen->trigger(); }, [](QWidget* modal) { Click(static_cast<qor::TQOROpenDialog*>(modal)->BCANCEL); });
    EXPECT_EQ(Windows().size(), 2);
}

TEST_F(FrameTest, TileCascadeNextAndPrevious)
{
    TForm1& f = EmptyFrame();
    f.resize(700, 500);
    for (int i = 0; i < 3; ++i)
        f.mNew->trigger();
    const QList<TEditor2*> windows = Windows();
    ASSERT_EQ(windows.size(), 3);
    // Different line counts, so that the status line tells them apart.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < i; ++k)
            windows[i]->InsertLine(1, QStringLiteral("x"));
    for (TEditor2* w : windows)
        w->SetModified(false);

    f.TileButton1->click();
    QList<QRect> tiles;
    for (TEditor2* w : windows) {
        EXPECT_FALSE(TForm1::SubWindowOf(w)->isMaximized());
        tiles << TForm1::SubWindowOf(w)->geometry();
    }
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k)
            EXPECT_FALSE(tiles[i].intersects(tiles[k])) << i << " and " << k;

    f.mCascade->trigger();
    QList<QRect> cascade;
    for (TEditor2* w : windows)
        cascade << TForm1::SubWindowOf(w)->geometry();
    EXPECT_TRUE(cascade[0].intersects(cascade[1]));
    EXPECT_NE(cascade[0].topLeft(), cascade[1].topLeft());

    // Next cycles through all three; the status line shows each window's own count at once.
    QList<TEditor2*> seen;
    for (int i = 0; i < 3; ++i) {
        f.mNext->trigger();
        TEditor2* active = f.ActiveEditor();
        ASSERT_NE(active, nullptr);
        seen << active;
        EXPECT_EQ(f.fSize->text(), QString::number(active->LineCount()) + f.StatusLinesText);
    }
    EXPECT_EQ(QSet<TEditor2*>(seen.begin(), seen.end()).size(), 3);
    TEditor2* before = f.ActiveEditor();
    f.mNext->trigger();
    f.mPrevious->trigger();
    EXPECT_EQ(f.ActiveEditor(), before);

    // Close takes the active window; Close all the rest.
    f.mClose->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Windows().size() == 2; }, qor::testing::kWaitLimitMs)) << Windows().size();
    f.mCloseall->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Windows().isEmpty(); }, qor::testing::kWaitLimitMs)) << Windows().size();
    WithoutModal([&] {
        f.mNext->trigger();
        f.mClose->trigger();
    });
}

TEST_F(FrameTest, CloseAllKeepsAWindowWhoseSaveQuestionIsCancelled)
{
    TForm1& f = Frame();
    f.mNew->trigger();
    QTest::keyClicks(f.ActiveEditor(), QStringLiteral("changed"));
    TEditor2* changed = f.ActiveEditor();
    f.mNew->trigger();
    WhileModal([&] { f.mCloseall->trigger(); }, [](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), QStringLiteral("MessageBox"));
        Click(Child<QPushButton>(modal, "Button3")); // Cancel
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Windows().size() == 1; }, qor::testing::kWaitLimitMs)) << Windows().size();
    EXPECT_EQ(Windows().front(), changed);
}

TEST_F(FrameTest, SettingsAreWrittenAtCloseAndReadAtTheNextStart)
{
    TForm1& f = Frame();
    f.move(120, 80);
    f.resize(640, 480);
    f.mBtnBar->trigger();
    f.mWordWrap2->trigger();
    f.BgColor = 0x123456;
    f.FgColor = 0x00FF00;
    f.TextFont = *GetFontFromPointSize(QStringLiteral("Courier"), 12);
    EXPECT_FALSE(f.BtnBar->isVisible());
    const QRect geometry = f.frameGeometry();
    EXPECT_TRUE(f.close());

    const QStringList lines = FileText(drive, "prog/vx3.cfg").split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 13); // twelve lines, each ended
    EXPECT_EQ(lines[0], QStringLiteral("//Configuration of Vx3.exe"));
    EXPECT_EQ(lines[1], QString::number(geometry.top()));
    EXPECT_EQ(lines[2], QString::number(geometry.left()));
    EXPECT_EQ(lines[3], QString::number(geometry.width()));
    EXPECT_EQ(lines[4], QString::number(geometry.height()));
    EXPECT_EQ(lines.mid(5, 3), (QStringList{"FALSE", "TRUE", "TRUE"}));
    EXPECT_EQ(lines[8], QStringLiteral("1193046"));
    EXPECT_EQ(lines[9], QStringLiteral("65280"));
    EXPECT_EQ(lines.mid(10, 2), (QStringList{"Courier", "12"}));

    TForm1& g = Frame();
    EXPECT_EQ(g.frameGeometry(), geometry);
    EXPECT_FALSE(g.mBtnBar->isChecked());
    EXPECT_FALSE(g.BtnBar->isVisible());
    EXPECT_TRUE(g.Status->isVisible());
    EXPECT_TRUE(g.mWordWrap2->isChecked());
    EXPECT_EQ(g.BgColor, 0x123456);
    EXPECT_EQ(g.TextFont.FaceName, QStringLiteral("Courier"));
    EXPECT_EQ(g.TextFont.PointSize, 12);
    g.mNew->trigger();
    EXPECT_EQ(g.ActiveEditor()->BackgroundColour, 0x123456);
    EXPECT_EQ(g.ActiveEditor()->FontColour, 0x00FF00);
}

TEST_F(FrameTest, AnUnsavedWindowWhoseQuestionIsCancelledKeepsTheFrameOpen)
{
    TForm1& f = Frame();
    f.mNew->trigger();
    QTest::keyClicks(f.ActiveEditor(), QStringLiteral("x"));
    bool closed = true;
    WhileModal([&] { closed = f.close(); }, [](QWidget* modal) { Click(Child<QPushButton>(modal, "Button3")); });
    EXPECT_FALSE(closed);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(drive.exists(QStringLiteral("prog/vx3.cfg")));
}

TEST_F(FrameTest, AFailedSettingsFileIsReportedAndTheFrameStillCloses)
{
    drive.mkdir(QStringLiteral("prog/vx3.cfg")); // a folder where the file should go
    TForm1& f = Frame();
    bool closed = false;
    QString text;
    WhileModal([&] { closed = f.close(); }, [&](QWidget* modal) {
        auto* box = qobject_cast<qor::TMsgDlg*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->LABEL1->text();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Ошибка"));
        Click(box->BOK);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(text, QStringLiteral("Cann't save settings."));
}

TEST_F(FrameTest, TheSyntaxMenuHasOneItemForEachKeywordFile)
{
    QFile fixture(QOR_DATA("pascal.dll"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray keywords = fixture.readAll();
    drive.write(QStringLiteral("prog/DLL/pascal.dll"), keywords);
    drive.write(QStringLiteral("prog/DLL/b.dll"), keywords);
    drive.write(QStringLiteral("prog/DLL/notes.txt"), "x");
    drive.mkdir(QStringLiteral("prog/DLL/folder.dll"));
    TForm1& f = Frame();
    const QList<QAction*> items = f.mHighlight->actions();
    const qsizetype separator = items.indexOf(f.MenuItem8);
    ASSERT_EQ(items.size() - separator - 1, 2);
    const QAction* first = items[separator + 1];
    const QAction* second = items[separator + 2];
    EXPECT_EQ(first->text(), QStringLiteral("b.dll\tCtrl+1"));
    EXPECT_EQ(first->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(second->text(), QStringLiteral("pascal.dll\tCtrl+2"));
    EXPECT_EQ(second->statusTip(), QStringLiteral("pascal.dll"));

    // Without a window nothing happens; with one, only that window changes.
    WithoutModal([&] { items[separator + 2]->trigger(); });
    f.mNew->trigger();
    items[separator + 2]->trigger();
    TEditor2* editor = f.ActiveEditor();
    EXPECT_EQ(editor->SyntaxFileName, QStringLiteral("dll\\pascal.dll"));
    EXPECT_EQ(editor->SyntaxGroups[0].Words[0], QStringLiteral("begin"));
    f.mNew->trigger();
    EXPECT_TRUE(f.ActiveEditor()->SyntaxFileName.isEmpty());
    f.mPrevious->trigger();
    f.mSEmpty->trigger();
    EXPECT_TRUE(editor->SyntaxGroups[0].Words[0].isEmpty());
}

TEST_F(FrameTest, ElevenKeywordFilesGetCtrlColonAndSemicolon)
{
    for (int i = 1; i <= 11; ++i)
        drive.write(QStringLiteral("prog/DLL/k%1.dll").arg(i, 2, 10, QLatin1Char('0')), "x\r\n");
    TForm1& f = Frame();
    const QList<QAction*> items = f.mHighlight->actions();
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items[11]->text(), QStringLiteral("k10.dll\tCtrl+10"));
    EXPECT_EQ(items[11]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Colon));
    EXPECT_EQ(items[12]->text(), QStringLiteral("k11.dll\tCtrl+11"));
    EXPECT_EQ(items[12]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Semicolon));
}

TEST_F(FrameTest, HelpStartsTheFirstHelpFileFound)
{
    os2::RecordedSessions recorder;
    recorder.forceResult = true;
    const os2::ScopedSessionRecorder recording(&recorder);
    TForm1& f = Frame();

    drive.write(QStringLiteral("qor/readme_en.txt"), "read me\r\n");
    f.mHelp->trigger();
    ASSERT_EQ(recorder.starts.size(), 1);
    EXPECT_EQ(recorder.starts[0].data.PgmName, QStringLiteral("e.exe"));
    EXPECT_EQ(recorder.starts[0].data.PgmTitle, QStringLiteral("e.exe"));
    EXPECT_EQ(recorder.starts[0].data.PgmInputs, QStringLiteral("\"C:\\qor\\readme_en.txt\""));
    EXPECT_EQ(recorder.starts[0].data.InheritOpt, 1);
    EXPECT_EQ(recorder.starts[0].data.Related, 0);
    EXPECT_EQ(recorder.starts[0].data.InitXSize, 200);
    EXPECT_EQ(recorder.starts[0].data.InitYSize, 140);

    drive.write(QStringLiteral("qor/qor_help_en.inf"), "x");
    drive.write(QStringLiteral("qor/qor_help_ru.inf"), "x");
    f.mHelp->trigger();
    ASSERT_EQ(recorder.starts.size(), 2);
    EXPECT_EQ(recorder.starts[1].data.PgmName, QStringLiteral("view.exe"));
    EXPECT_EQ(recorder.starts[1].data.PgmInputs, QStringLiteral("\"C:\\qor\\qor_help_ru.inf\""));
}

TEST_F(FrameTest, TheShippedHomeFolderHasTheHelpBookF1Opens)
{
    os2::RecordedSessions recorder;
    recorder.forceResult = true;
    const os2::ScopedSessionRecorder recording(&recorder);
    const QDir shipped(qor::testing::sourceDir() + QStringLiteral("/home"));
    drive.mkdir(QStringLiteral("qor/Help"));
    for (const QString& name : QDir(shipped.filePath(QStringLiteral("Help"))).entryList(QDir::Files))
        QFile::copy(shipped.filePath(QStringLiteral("Help/") + name), drive.host(QStringLiteral("qor/Help/") + name));
    for (const QString& name : shipped.entryList({QStringLiteral("*.inf")}, QDir::Files))
        QFile::copy(shipped.filePath(name), drive.host(QStringLiteral("qor/") + name));
    TForm1& f = Frame();
    f.mHelp->trigger();
    ASSERT_EQ(recorder.starts.size(), 1);
    EXPECT_EQ(recorder.starts[0].data.PgmName, QStringLiteral("view.exe"));
    EXPECT_EQ(recorder.starts[0].data.PgmInputs, QStringLiteral("\"C:\\qor\\Help\\Vx3.inf\""));
    // Plain UTF-8 text, which the view.exe stand-in shows in this editor.
    const QByteArray book = drive.read(QStringLiteral("qor/Help/Vx3.inf"));
    EXPECT_TRUE(book.contains("Ctrl+F"));
    EXPECT_EQ(QString::fromUtf8(book).toUtf8(), book);
}

TEST_F(FrameTest, HelpWithoutAHelpFileShowsTheAboutBox)
{
    os2::RecordedSessions recorder;
    const os2::ScopedSessionRecorder recording(&recorder);
    TForm1& f = Frame();
    QString caption;
    QString name;
    QString about;
    WhileModal([&] { f.mHelp->trigger(); }, [&](QWidget* modal) {
        auto* box = qobject_cast<qor::TAboutDlg*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        name = box->LNAME->text();
        about = box->MINFO->toPlainText();
        Click(box->BCLOSE);
    });
    EXPECT_TRUE(recorder.starts.isEmpty());
    EXPECT_EQ(caption, QStringLiteral("Информация о продукте"));
    EXPECT_EQ(name, QStringLiteral("Vx3 - редактор КOR"));
    EXPECT_TRUE(about.startsWith(QStringLiteral(" Корвель Desktop Environment v.0.20\n\nГрафическая оболочка")))
        << about.toStdString();
    EXPECT_TRUE(about.contains(QStringLiteral("перекодировка русских текстов (ANSI1251, IBM866, KOI8)")));

    // The button and Shift+F1 show it too.
    WhileModal([&] { f.HelpButton1->click(); }, [](QWidget* modal) { EXPECT_NE(qobject_cast<qor::TAboutDlg*>(modal), nullptr); });
    EXPECT_EQ(f.mAbout->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
}

TEST_F(FrameTest, AFailedStartIsReportedWithTheProgramAndTheCode)
{
    os2::RecordedSessions recorder;
    recorder.forceResult = true;
    recorder.forcedResult = os2::ERROR_FILE_NOT_FOUND;
    const os2::ScopedSessionRecorder recording(&recorder);
    drive.write(QStringLiteral("qor/Help/Vx3.inf"), "x");
    TForm1& f = Frame();
    QString text;
    QString caption;
    WhileModal([&] { f.mHelp->trigger(); }, [&](QWidget* modal) {
        auto* box = qobject_cast<qor::TMsgDlg*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->LABEL1->text();
        caption = box->windowTitle();
        Click(box->BOK);
    });
    EXPECT_EQ(text, QStringLiteral("Программа: view.exe\r\nКод ошибки: 2"));
    EXPECT_EQ(caption, QStringLiteral("Ошибка запуска"));
}

TEST_F(FrameTest, RunProgramMakesItsFolderCurrent)
{
    os2::RecordedSessions recorder;
    recorder.forceResult = true;
    const os2::ScopedSessionRecorder recording(&recorder);
    drive.mkdir(QStringLiteral("TOOLS"));
    TForm1& f = Frame();
    f.RunProgram(QStringLiteral("x.exe"), QStringLiteral("C:\\TOOLS\\"), QStringLiteral("a b"), true);
    EXPECT_EQ(os2::CurrentFolder().toUpper(), QStringLiteral("C:\\TOOLS"));
    f.RunProgram(QStringLiteral("x.exe"), QStringLiteral("C:\\"), QString(), false);
    EXPECT_EQ(os2::CurrentFolder(), QStringLiteral("C:\\"));
    // A long file name goes whole: cut, it would name another file.
    const QString longName = QStringLiteral("C:\\") + QString(300, u'x') + QStringLiteral(".inf");
    f.RunProgram(QStringLiteral("view.exe"), QString(), longName, false);
    ASSERT_EQ(recorder.starts.size(), 3);
    EXPECT_EQ(recorder.starts[0].data.PgmInputs, QStringLiteral("a b"));
    EXPECT_EQ(recorder.starts[1].data.PgmInputs, QString());
    EXPECT_EQ(recorder.starts[2].data.PgmInputs, u'"' + longName + u'"');
}

TEST_F(FrameTest, TheStatusLineFollowsTheActiveWindow)
{
    TForm1& f = Frame();
    EXPECT_EQ(f.StatusPosText, QStringLiteral("Позиция "));
    EXPECT_EQ(f.StatusLinesText, QStringLiteral(" строк"));
    f.mNew->trigger();
    QTest::keyClicks(f.ActiveEditor(), QStringLiteral("ab"));
    f.TIMER1ONTIMER();
    EXPECT_EQ(f.tPos->text(), QStringLiteral("Позиция 3:1"));
    EXPECT_EQ(f.fSize->text(), QStringLiteral("1 строк"));
    EXPECT_EQ(f.tMod->text(), QStringLiteral("[*]"));
    f.mStatus->trigger();
    EXPECT_FALSE(f.Status->isVisible());
    EXPECT_FALSE(f.mStatus->isChecked());
}

TEST_F(FrameTest, CommandsWithoutAWindowDoNothing)
{
    TForm1& f = EmptyFrame();
    WithoutModal([&] {
        for (QAction* item : {f.mUndo, f.mRedo, f.mCut, f.mCopy, f.mPaste, f.mSelectAll, f.mSearch, f.mSearchAgain,
                              f.mReplace, f.mClose, f.mFont, f.mWordWrap, f.mSEmpty, f.mCodeIns})
            item->trigger();
    });
    EXPECT_FALSE(f.mWordWrap->isChecked());
    EXPECT_TRUE(Windows().isEmpty());

    // The colour dialog still runs and its choice is kept for later windows.
    pm::TColor chosen = -1;
    WhileModal([&] { f.mBgColor->trigger(); }, [](QWidget* modal) { Click(Child<QPushButton>(modal, "BOK")); });
    chosen = f.BgColor;
    f.mNew->trigger();
    EXPECT_EQ(f.ActiveEditor()->BackgroundColour, pm::TColor(pm::ColorToRGB(chosen)));
}

TEST_F(FrameTest, ColoursAndWordWrapChangeOnlyTheActiveWindow)
{
    TForm1& f = Frame();
    f.mNew->trigger();
    TEditor2* first = f.ActiveEditor();
    f.mNew->trigger();
    TEditor2* second = f.ActiveEditor();
    f.BgColor = 0x0000FF;
    WhileModal([&] { f.mBgColor->trigger(); }, [](QWidget* modal) { Click(Child<QPushButton>(modal, "BCANCEL")); });
    // Cancelled: the current setting is given to the active window again.
    EXPECT_EQ(second->BackgroundColour, 0x0000FF);
    EXPECT_EQ(first->BackgroundColour, 0xFFFFFF);

    // Word wrap on typing is off at the start; the menu item turns it on for the active window.
    EXPECT_FALSE(second->WordWrap);
    f.mWordWrap->trigger();
    EXPECT_TRUE(f.mWordWrap->isChecked());
    EXPECT_TRUE(second->WordWrap);
    EXPECT_FALSE(first->WordWrap);
    f.mNew->trigger();
    EXPECT_TRUE(f.ActiveEditor()->WordWrap);
    EXPECT_EQ(f.ActiveEditor()->BackgroundColour, 0x0000FF);
}

TEST_F(FrameTest, EditCommandsGoToTheActiveWindow)
{
    TForm1& f = Frame();
    f.mNew->trigger();
    TEditor2* editor = f.ActiveEditor();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    f.mSelectAll->trigger();
    EXPECT_TRUE(editor->BlockMarked());
    f.mCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
    f.mCut->trigger();
    EXPECT_EQ(Lines(editor).front(), QString());
    f.mUndo->trigger();
    EXPECT_EQ(Lines(editor).front(), QStringLiteral("abc"));
}

TEST_F(FrameTest, ReplaceAllSurvivesTheWindowBeingClosedMeanwhile)
{
    TForm1& f = EmptyFrame();
    f.mNew->trigger();
    QPointer<TEditor2> editor = f.ActiveEditor();
    for (int i = 0; i < 200; ++i)
        editor->InsertLine(1, QStringLiteral("a a a a"));
    editor->FindText = QStringLiteral("a");
    editor->ReplaceText = QStringLiteral("b");
    editor->ReplaceAll = true;
    editor->SearchMode = smReplace;
    editor->SetModified(false);

    // The save question of the close that waited for the replace to end.
    int left = -1;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("MessageBox"))
            return;
        left = 0;
        for (int i = 1; editor && i <= editor->LineCount(); ++i)
            left += int(editor->GetLineText(i).count(QLatin1Char('a')));
        Click(Child<QPushButton>(modal, "Button1")); // No
    });
    answer.start();

    // The user closes the window while the replace-all runs.
    QTimer::singleShot(0, TForm1::SubWindowOf(editor), &QWidget::close);
    f.mSearchAgain->trigger();
    EXPECT_FALSE(editor.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, qor::testing::kWaitLimitMs));
    EXPECT_TRUE(Windows().isEmpty());
    // It stopped at the close: most of the text was still to be replaced.
    EXPECT_GT(left, 700);
}

TEST_F(FrameTest, TheMenuCaptionsComeFromTheLanguageFile)
{
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.mkdir(QStringLiteral("qor/Languages"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=en_en\r\n");
    drive.write(QStringLiteral("qor/Languages/en_en.nls"), "Vx3Str1=Editor/2\r\nVx3Str2=~New\\tCtrl+N\r\nmenuFile=File\r\n");
    TForm1& f = EmptyFrame();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Editor/2"));
    EXPECT_EQ(f.mNew->text(), QStringLiteral("&New\tCtrl+N"));
    EXPECT_EQ(f.mFile->title(), QStringLiteral("File"));
    // Keys the file lacks keep their built-in texts.
    EXPECT_EQ(f.mOpen->text(), QStringLiteral("&Открыть\tCtrl+O"));
    EXPECT_EQ(f.mRusChar->title(), QStringLiteral("Пеpекодиpовка"));
}

// The frame's face, WarpSans at 9 points as this machine draws it, is what its menu bar, buttons
// and status line show; the conversion buttons keep it at their own smaller size.
TEST_F(FrameTest, TheFramesFaceReachesItsMenuBarButtonsAndStatusLine)
{
    TForm1& f = Frame();
    const QFont face = pm::PmFont(QStringLiteral("WarpSans"), 9);
    struct Case {
        const QWidget* widget;
        int pixelSize;
    } cases[] = {
        {f.menuBar(), face.pixelSize()}, {f.NewButton1, face.pixelSize()}, {f.CutButton1, face.pixelSize()},
        {f.fSize, face.pixelSize()},     {f.tPos, face.pixelSize()},       {f.FromANSI, 9},
        {f.FromKOI8, 9},                 {f.ToANSI, 9},
    };
    for (const Case& c : cases) {
        // The font asked for: the application's own is given in points, not in pixels.
        const QFont asked = c.widget->font();
        EXPECT_EQ(asked.families(), face.families()) << c.widget->objectName().toStdString();
        EXPECT_EQ(asked.pixelSize(), c.pixelSize) << c.widget->objectName().toStdString();
        EXPECT_EQ(asked.bold(), face.bold()) << c.widget->objectName().toStdString();
    }
}

// The frame's caption names the maximised window however it was opened, in the language in
// use; Cascade gives every window a usable size and the frame its own caption back.
TEST_F(FrameTest, TheFrameCaptionNamesTheFileHoweverItWasOpened)
{
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.mkdir(QStringLiteral("qor/Languages"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=en_en\r\n");
    drive.write(QStringLiteral("qor/Languages/en_en.nls"), "Vx3Str1=Editor/2\r\n");
    drive.write(QStringLiteral("docs/a.txt"), "a\r\n");
    drive.write(QStringLiteral("docs/b.txt"), "b\r\n");
    // The command line, as the file manager starts the editor.
    TForm1& f = Frame({QStringLiteral("C:\\docs\\a.txt")});
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Editor/2 - [C:\\docs\\a.txt]"));
    f.mNew->trigger();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Editor/2 - [Untitled.txt]"));
    WhileModal([&] { f.mOpen->trigger(); }, ChooseFile(QStringLiteral("b.txt")));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Editor/2 - [C:\\docs\\b.txt]"));

    f.resize(700, 500);
    f.mCascade->trigger();
    // No window maximised: the active one's file named first, as the task list shows it.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("b.txt - Editor/2"));
    const QSize area = f.MdiArea->viewport()->size();
    for (TEditor2* w : Windows()) {
        const QMdiSubWindow* sub = TForm1::SubWindowOf(w);
        EXPECT_FALSE(sub->isMaximized());
        EXPECT_GE(sub->width(), area.width() / 2) << w->windowTitle().toStdString();
        EXPECT_GE(sub->height(), area.height() / 2) << w->windowTitle().toStdString();
        EXPECT_TRUE(QRect(QPoint(), area).contains(sub->geometry())) << w->windowTitle().toStdString();
    }
}

// A file whose name is not UTF-8: the window and the frame name it with such a byte as
// "\xFF", and the window keeps the name itself, which Save and the re-encoded copy use.
TEST_F(FrameTest, AFileNameThatIsNotUtf8ShowsItsBytes)
{
    drive.mkdir(QStringLiteral("docs"));
    drive.writeRaw("docs/bad\xff.txt", "one\r\n");
    TForm1& f = Frame({os2::HostNameFromBytes("C:\\docs\\bad\xff.txt")});
    TEditor2* opened = f.ActiveEditor();
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("C:\\docs\\bad\\xFF.txt"));
    EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral(" - [C:\\docs\\bad\\xFF.txt]")))
        << f.windowTitle().toStdString();
    EXPECT_EQ(os2::HostNameToBytes(opened->FileName), QByteArray("C:\\docs\\bad\xff.txt"));

    // The menus' items before the first paint, as a menu's first opening makes them.
    f.MakeMenus();
    f.mRusChar->actions().front()->trigger();
    TEditor2* converted = f.ActiveEditor();
    ASSERT_NE(converted, opened);
    EXPECT_EQ(converted->windowTitle(), QStringLiteral("C:\\docs\\_bad\\xFF.txt"));
    EXPECT_EQ(os2::HostNameToBytes(converted->FileName), QByteArray("C:\\docs\\_bad\xff.txt"));
    f.mSave->trigger();
    EXPECT_EQ(drive.filesIn("docs").keys(), (QList<QByteArray>{"_bad\xff.txt", "bad\xff.txt"}));
}

TEST_F(FrameTest, CtrlSpaceInAWindowOpensTheCompletionList)
{
    TForm1& f = Frame();
    f.mNew->trigger();
    TEditor2* editor = f.ActiveEditor();
    bool opened = false;
    WhileModal([&] { QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier); },
               [&](QWidget* modal) {
                   opened = modal == static_cast<QWidget*>(f.InsForm);
                   QTest::keyClick(modal, Qt::Key_Escape);
               });
    EXPECT_TRUE(opened);
    EXPECT_EQ(Lines(editor), QStringList{QString()});
}

TEST_F(FrameTest, ReEncodingMakesANewWindowBesideTheActiveOne)
{
    drive.write(QStringLiteral("TEXT/LETTER.TXT"), "abc\r\n");
    TForm1& f = Frame({QStringLiteral("C:\\TEXT\\LETTER.TXT")});
    const int lines = f.ActiveEditor()->LineCount();
    f.MakeMenus();
    f.mRusChar->actions().front()->trigger();
    ASSERT_EQ(Windows().size(), 2);
    TEditor2* converted = f.ActiveEditor();
    EXPECT_EQ(converted->windowTitle(), QStringLiteral("C:\\TEXT\\_LETTER.TXT"));
    EXPECT_EQ(converted->LineCount(), lines);
    EXPECT_EQ(converted->GetLineText(1), QStringLiteral("abc"));
}

TEST_F(FrameTest, TheFontCommandOffersTheMachinesFixedPitchFamilies)
{
    TForm1& f = Frame();
    f.mNew->trigger();
    TEditor2* first = f.ActiveEditor();
    f.mNew->trigger();
    TEditor2* second = f.ActiveEditor();
    const int before = first->CharHeight();
    QString caption;
    QStringList names;
    WhileModal([&] { f.mFont->trigger(); }, [&](QWidget* modal) {
        auto* dialog = qobject_cast<TFontDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        // Not preset with any font; the family in hand, if any, is the one chosen, shown
        // selected.
        const QListWidgetItem* current = dialog->NameList->currentItem();
        EXPECT_EQ(dialog->OKButton->isEnabled(), current != nullptr);
        if (current) {
            EXPECT_TRUE(current->isSelected());
        }
        // The list and the size box are named by their labels, not read as the size held.
        for (QWidget* field : {static_cast<QWidget*>(dialog->NameList), static_cast<QWidget*>(dialog->SizeBox)}) {
            QString label;
            for (const QLabel* l : dialog->findChildren<QLabel*>())
                if (l->buddy() == field)
                    label = l->text();
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(field);
            ASSERT_NE(read, nullptr);
            EXPECT_FALSE(label.isEmpty()) << field->objectName().toStdString();
            EXPECT_EQ(read->text(QAccessible::Name), label);
        }
        for (int i = 0; i < dialog->NameList->count(); ++i)
            names << dialog->NameList->item(i)->text();
        const QList<QListWidgetItem*> mono = dialog->NameList->findItems(QStringLiteral("DejaVu Sans Mono"), Qt::MatchExactly);
        ASSERT_EQ(mono.size(), 1);
        dialog->NameList->setCurrentItem(mono.front());
        EXPECT_TRUE(mono.front()->isSelected());
        dialog->SizeBox->setCurrentText(QStringLiteral("24"));
        Click(dialog->OKButton);
    });
    EXPECT_EQ(caption, QStringLiteral("Выберите шрифт"));
    // Families of this machine, each of fixed pitch: a proportional one would change nothing.
    EXPECT_FALSE(names.contains(QStringLiteral("DejaVu Sans")));
    EXPECT_FALSE(names.contains(QStringLiteral("Helv")));
    for (const QString& name : names)
        EXPECT_TRUE(QFontDatabase::isFixedPitch(name)) << name.toStdString();
    EXPECT_EQ(f.TextFont.FaceName, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(f.TextFont.PointSize, 24);
    const int bigger = second->CharHeight();
    EXPECT_GT(bigger, before);
    EXPECT_EQ(first->CharHeight(), before);

    // Written as a face name and a size, and taken again at the next start (closing the
    // frame deletes its windows).
    EXPECT_TRUE(f.close());
    EXPECT_EQ(FileText(drive, "prog/vx3.cfg").split(QStringLiteral("\r\n")).mid(10, 2),
              (QStringList{"DejaVu Sans Mono", "24"}));
    TForm1& g = Frame();
    EXPECT_EQ(g.TextFont.FaceName, QStringLiteral("DejaVu Sans Mono"));
    g.mNew->trigger();
    EXPECT_EQ(g.ActiveEditor()->CharHeight(), bigger);
}

TEST_F(FrameTest, AStoredFaceThisMachineLacksIsTakenAsTheSystemMatchesIt)
{
    // A fixed-pitch face of another machine: where it is not installed, the editor takes the
    // family the system's font matching takes for it, whichever this machine's font packages
    // give (a monospaced one, which may not say so), at the stored size. The name stays as
    // stored.
    drive.write(QStringLiteral("prog/vx3.cfg"),
                "//Configuration of Vx3.exe\r\n0\r\n0\r\n0\r\n0\r\nTRUE\r\nTRUE\r\nTRUE\r\n16777215\r\n0\r\n"
                "Courier New\r\n20\r\n");
    TForm1& f = Frame();
    EXPECT_EQ(f.TextFont.FaceName, QStringLiteral("Courier New"));
    EXPECT_EQ(f.TextFont.PointSize, 20);
    f.mNew->trigger();
    const QFontInfo used(f.ActiveEditor()->font());
    const qor::testing::SystemFontMatch system = qor::testing::MatchSystemFont(QStringLiteral("Courier New"),
                                                                               pm::PointsToPixels(20));
    ASSERT_FALSE(system.family.isEmpty());
    // Qt names a family that two foundries make with its foundry: "Nimbus Mono PS [urw]".
    EXPECT_EQ(used.family().remove(QRegularExpression(QStringLiteral(" \\[[^]]*\\]$"))), system.family);
    EXPECT_EQ(used.pixelSize(), system.pixelSize);
    const QFontMetrics cells(f.ActiveEditor()->font());
    EXPECT_EQ(cells.horizontalAdvance(QStringLiteral("iiii")), cells.horizontalAdvance(QStringLiteral("MMMM")));
    EXPECT_TRUE(f.close());
    EXPECT_EQ(FileText(drive, "prog/vx3.cfg").split(QStringLiteral("\r\n")).mid(10, 2),
              (QStringList{"Courier New", "20"}));
}

TEST_F(FrameTest, EveryEditorWindowTakesPartInTextDragAndDrop)
{
    TForm1& f = EmptyFrame();
    f.mNew->trigger();
    f.mNew->trigger();
    ASSERT_EQ(Windows().size(), 2);
    for (TEditor2* editor : Windows()) {
        EXPECT_NE(editor->findChild<TTextDragDrop*>(), nullptr);
        EXPECT_TRUE(editor->acceptDrops());
    }
}

// Every picture of the frame reads from its stored file, at 16 pixels, and the frame's own
// also at 32, each with something drawn on it.
TEST(FramePictures, ReadFromTheirFiles)
{
    for (const TFramePicture picture :
         {TFramePicture::Frame, TFramePicture::New, TFramePicture::Open, TFramePicture::Save, TFramePicture::Undo,
          TFramePicture::Redo, TFramePicture::Tile, TFramePicture::Cascade, TFramePicture::Help}) {
        const QIcon icon = FramePicture(picture);
        QList<QSize> sizes{QSize(16, 16)};
        if (picture == TFramePicture::Frame)
            sizes.append(QSize(32, 32));
        EXPECT_EQ(icon.availableSizes(), sizes) << int(picture);
        for (const QSize& size : sizes) {
            const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
            EXPECT_GE(opaque, size.width()) << int(picture) << " at " << size.width();
        }
    }
}

// The status line says what a text was read in and how its lines end, in the user's
// language; the File menu reads a file again in an encoding and saves a text in one, beside
// every item it had.
TEST_F(FrameTest, TheStatusLineShowsTheEncodingAndTheFileMenuChoosesIt)
{
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.mkdir(QStringLiteral("qor/Languages"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=en_en\r\n");
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "Vx3ReopenEncoding=Reopen with ~encoding\r\nVx3SaveEncoding=Save ~with encoding\r\n"
                "Vx3EndMixed=mixed line ends\r\n");
    const QString german = u"Grüße aus München! Der Bär läuft über die Straße und frißt Äpfel."_qs;
    drive.write(QStringLiteral("T/DOS.TXT"), os2::EncodeText(german, os2::TextEncoding::Cp437) + "\r\nend\nlast\r\n");
    drive.write(QStringLiteral("T/CAFE.TXT"), "Caf\xE9\r\nna\xEFve\r\n");
    TForm1& f = Frame({QStringLiteral("C:\\T\\CAFE.TXT")});
    f.MakeMenus();
    EXPECT_EQ(f.mReopenEncoding->title(), QStringLiteral("Reopen with &encoding"));
    EXPECT_EQ(f.mSaveEncoding->title(), QStringLiteral("Save &with encoding"));
    const QList<QAction*> file = f.mFile->actions();
    EXPECT_EQ(file.mid(0, 7), (QList<QAction*>{f.mNew, file[1], f.mOpen, file[3], f.mSave, f.mSaveas,
                                                f.mReopenEncoding->menuAction()}));
    EXPECT_EQ(file.mid(7), (QList<QAction*>{f.mSaveEncoding->menuAction(), file[8], f.mExit}));
    QStringList offered;
    for (const os2::TextEncoding e : os2::KnownEncodings())
        offered << os2::EncodingName(e);
    for (QMenu* menu : {f.mReopenEncoding, f.mSaveEncoding}) {
        QStringList items;
        for (QAction* item : menu->actions())
            items << item->text();
        EXPECT_EQ(items, offered);
    }
    const auto item = [](QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(name))
                return a;
        ADD_FAILURE() << name;
        return menu->actions().front();
    };

    f.TIMER1ONTIMER();
    EXPECT_EQ(f.tEnc->text(), QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(f.tEnd->text(), QStringLiteral("CR LF"));
    EXPECT_EQ(Lines(f.ActiveEditor()), (QStringList{u"Café"_qs, u"naïve"_qs, QString()}));

    // Saved in UTF-16 with its mark: every line anew.
    item(f.mSaveEncoding, "UTF-16LE BOM")->trigger();
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : u"Café\r\nnaïve\r\n"_qs)
        utf16 += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    EXPECT_EQ(drive.read(QStringLiteral("T/CAFE.TXT")), utf16);
    f.TIMER1ONTIMER();
    EXPECT_EQ(f.tEnc->text(), QStringLiteral("UTF-16LE BOM"));

    // A DOS text with mixed line ends, misread, then reopened in its code page.
    WhileModal([&] { f.mOpen->trigger(); }, ChooseFile(QStringLiteral("C:\\T\\DOS.TXT")));
    TEditor2* dos = f.ActiveEditor();
    ASSERT_NE(dos, nullptr);
    EXPECT_NE(Lines(dos).front(), german);
    f.TIMER1ONTIMER();
    EXPECT_EQ(f.tEnd->text(), QStringLiteral("mixed line ends"));
    // Opening changed nothing (every line keeps its own line end); a change typed since is
    // asked about first, and the reopened text is the file's.
    EXPECT_FALSE(dos->Modified);
    QTest::keyClicks(dos, QStringLiteral("x"));
    EXPECT_TRUE(dos->Modified);
    QString question;
    {
        const BoxAnswer reopen("Button0", &question);
        item(f.mReopenEncoding, "CP437")->trigger();
    }
    EXPECT_TRUE(question.contains(QStringLiteral("DOS.TXT"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("CP437"))) << question.toStdString();
    EXPECT_EQ(Lines(dos), (QStringList{german, u"end"_qs, u"last"_qs, QString()}));
    f.TIMER1ONTIMER();
    EXPECT_EQ(f.tEnc->text(), QStringLiteral("CP437"));
}

// Under a light palette and a dark one, measured from the drawn pixels: the tool buttons'
// glyphs stand 3:1 from their faces, and so do the buttons a maximised text puts into the
// menu bar (minimise, restore, close).
TEST_F(FrameTest, ToolAndTitleGlyphsAreSeenInEveryPalette)
{
    const QPalette before = QApplication::palette();
    for (const qor::testing::MeasuredPalette& p : qor::testing::kLightAndDark) {
        SCOPED_TRACE(p.name);
        QApplication::setPalette(p.On(before));
        TForm1& f = Frame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        ASSERT_TRUE(TForm1::SubWindowOf(f.ActiveEditor())->isMaximized());
        const QImage shot = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto glyphOf = [&](QWidget* w) {
            return qor::testing::GlyphOnFace(shot, QRect(w->mapTo(&f, QPoint(0, 0)), w->size()).adjusted(2, 2, -2, -2));
        };
        for (QToolButton* button : {f.UndoButton1, f.RedoButton1, f.NewButton1, f.SaveButton1}) {
            const auto [face, ratio] = glyphOf(button);
            EXPECT_GE(ratio, pm::GlyphContrast) << button->objectName().toStdString() << " on " << face.name().toStdString();
        }
        QWidget* controls = f.menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(controls, nullptr) << "no buttons of the maximised text in the menu bar";
        const auto [face, ratio] = glyphOf(controls);
        EXPECT_GE(ratio, pm::GlyphContrast) << "title-bar glyphs on " << face.name().toStdString();
        frame.reset();
    }
    QApplication::setPalette(before);
}
