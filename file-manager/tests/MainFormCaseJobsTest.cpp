// The case list and the file jobs: what the case holds and marks, the job lists written, the
// copier's start, the questions, refusals and failures.
#include "file-manager/tests/CommandWindow.h"

#include "file-manager/JobList.h"
#include "file-manager/StatusBar.h"
#include "linked-dialogs/TrashDialog.h"

#include "controls/ListBox.h"
#include "platform/os/DragItems.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/Trash.h"
#include "platform/pm/DragData.h"
#include "platform/testing/FatStick.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TmpfsMount.h"
#include "platform/testing/Waiting.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QLabel>
#include <QTreeWidget>

#include <sys/stat.h>

using namespace brenvik;
using namespace brenvik::testing;

namespace {

// The job list a start was given, read from the private folder.
QByteArray ListOf(const CommandDrive& drive, const os2::STARTDATA& start)
{
    const QString prefix = QLatin1String(JobListVariable) + u'=';
    EXPECT_TRUE(start.Environment.startsWith(prefix)) << start.Environment.toStdString();
    return drive.read(QStringLiteral("run/qor/") + start.Environment.mid(prefix.size()));
}

void AddToCase(TMainForm& f, const QStringList& paths)
{
    for (const QString& path : paths)
        f.l_case->Add(path);
}

// Answers the message box a command shows with OK (or closes it, or presses Escape on
// it), and tells its text.
enum class Answer { Ok, Close, Escape };
ShownBox AnswerBox(const std::function<void()>& run, Answer answer)
{
    ShownBox box;
    qor::testing::WhileModal(run, [&](QWidget* modal) {
        auto* dlg = qobject_cast<qor::TMsgDlg*>(modal);
        ASSERT_TRUE(dlg);
        box = {true, dlg->windowTitle(), dlg->LABEL1->text()};
        if (answer == Answer::Ok)
            dlg->BOK->click();
        else if (answer == Answer::Escape)
            QTest::keyClick(dlg, Qt::Key_Escape);
        else
            dlg->close();
    });
    return box;
}
ShownBox AnswerBox(const std::function<void()>& run, bool ok)
{
    return AnswerBox(run, ok ? Answer::Ok : Answer::Close);
}

} // namespace

// Space in the file list shows the case and adds the current item; again, removes it. The
// menu's command leaves a hidden case hidden; Space in an empty list only shows the case.
TEST(CaseList, SpaceAndAdd)
{
    CommandDrive drive;
    CommandWindow w;
    TMainForm& f = *w;
    f.vFiles->setFocus();
    w.select(QStringLiteral("a.txt"));
    QTest::keyClick(f.vFiles, Qt::Key_Space);
    EXPECT_TRUE(f.mVCaseShow->isChecked());
    EXPECT_TRUE(f.l_case->isVisible());
    EXPECT_EQ(f.CaseEntries(), (QStringList{"C:\\Work\\a.txt"}));
    EXPECT_EQ(w.marked(), (QStringList{"a.txt"}));
    QTest::keyClick(f.vFiles, Qt::Key_Space);
    EXPECT_TRUE(f.CaseEntries().isEmpty());
    EXPECT_TRUE(w.marked().isEmpty());
    EXPECT_TRUE(f.l_case->isVisible());

    f.mVCaseShow->trigger();
    EXPECT_FALSE(f.l_case->isVisible());
    w.select(QStringLiteral("Sub"));
    f.mVCaseAdd->trigger();
    EXPECT_EQ(f.CaseEntries(), (QStringList{"C:\\Work\\Sub"}));
    EXPECT_FALSE(f.l_case->isVisible());
    EXPECT_FALSE(f.mVCaseShow->isChecked());

    drive.mkdir(QStringLiteral("Empty"));
    f.edPath->setText(QStringLiteral("C:\\Empty"));
    f.bGoOnClick();
    f.vFiles->setFocus();
    QTest::keyClick(f.vFiles, Qt::Key_Space);
    EXPECT_TRUE(f.l_case->isVisible());
    EXPECT_EQ(f.CaseEntries(), (QStringList{"C:\\Work\\Sub"}));
}

// A mark shows, and a screen reader reads it as selected, as Space sets it: not only once
// the list is painted again.
TEST(CaseList, AMarkReadsAsSelectedAtOnce)
{
    CommandDrive drive;
    CommandWindow w;
    TMainForm& f = *w;
    f.vFiles->setFocus();
    w.select(QStringLiteral("a.txt"));
    int index = -1;
    for (int i = 0; i < f.vFiles->GetCount(); ++i) {
        if (f.vFiles->GetItem(i)->Text == QStringLiteral("a.txt"))
            index = i;
    }
    ASSERT_GE(index, 0);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.vFiles);
    ASSERT_NE(list, nullptr);
    QTest::keyClick(f.vFiles, Qt::Key_Space);
    EXPECT_TRUE(list->child(index)->state().selected);
    QTest::keyClick(f.vFiles, Qt::Key_Space);
    EXPECT_FALSE(list->child(index)->state().selected);
}

// Add All appends only the paths not yet there, in list order; each listing marks the
// items of its own folder whose paths are in the case, letter for letter; Clear empties and
// hides it.
TEST(CaseList, AddAllMarksAndClear)
{
    CommandDrive drive;
    CommandWindow w;
    TMainForm& f = *w;
    AddToCase(f, {QStringLiteral("C:\\Other\\o.txt"), QStringLiteral("C:\\Work\\b.txt")});
    f.mVCaseAddAll->trigger();
    EXPECT_EQ(f.CaseEntries(), (QStringList{"C:\\Other\\o.txt", "C:\\Work\\b.txt", "C:\\Work\\Sub", "C:\\Work\\a.txt"}));
    EXPECT_EQ(w.marked(), (QStringList{"Sub", "a.txt", "b.txt"}));
    f.mVCaseAddAll->trigger();
    EXPECT_EQ(f.CaseEntries().size(), 4);

    f.edPath->setText(QStringLiteral("C:\\Other"));
    f.bGoOnClick();
    EXPECT_EQ(w.marked(), (QStringList{"o.txt"}));
    // The same files under other letters are other paths.
    f.edPath->setText(QStringLiteral("c:\\work"));
    f.bGoOnClick();
    EXPECT_EQ(w.texts().size(), 3);
    EXPECT_TRUE(w.marked().isEmpty());

    f.mVCaseShow->trigger();
    f.mVCaseClear->trigger();
    EXPECT_TRUE(f.CaseEntries().isEmpty());
    EXPECT_FALSE(f.l_case->isVisible());
    EXPECT_FALSE(f.mVCaseShow->isChecked());
    f.mVCaseShow->trigger();
    f.mVCaseClear->trigger();
    EXPECT_FALSE(f.l_case->isVisible());
    EXPECT_FALSE(f.mVCaseShow->isChecked());
}

// Copy and move: the folder chosen, the list of the current item or of the case, the
// copier's command line with the overwrite setting passed on as it is, the list named in
// the copier's environment; the case is emptied once the copier has started.
TEST(FileJobs, CopyAndMoveStartTheCopier)
{
    CommandDrive drive;
    LibraryDialogs dialogs;
    CommandWindow w;
    TMainForm& f = *w;
    StartLog log;
    const struct {
        QByteArray general;
        QString params;
    } settings[] = {
        {"", "0 0 Копирование"},
        {"overwritefiles=1\r\n", "0 1 Копирование"},
        {"overwritefiles=yes\r\n", "0 yes Копирование"},
    };
    for (const auto& s : settings) {
        drive.general(s.general);
        LibraryDialogs::answer = QStringLiteral("C:\\Other");
        w.select(QStringLiteral("a.txt"));
        f.bCopyOnClick();
        EXPECT_EQ(LibraryDialogs::asked, (QStringList{"Копирование", "Choose destination folder:"}));
        ASSERT_EQ(log.count(), 1 + int(&s - settings));
        EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\prog\\Utils\\sorvak.exe"));
        EXPECT_EQ(log.last().PgmInputs, s.params);
        EXPECT_EQ(ListOf(drive, log.last()), QByteArray("1\r\nC:\\Other\\\r\nf C:\\Work\\a.txt\r\n"));
        EXPECT_TRUE(f.CaseEntries().isEmpty());
    }
    EXPECT_EQ(log.last().Related, os2::SSF_RELATED_INDEPENDENT);
    EXPECT_EQ(log.last().FgBg, os2::SSF_FGBG_FORE);
    EXPECT_EQ(drive.privateFiles().size(), 3); // one new list a job

    drive.general("");
    // A name taken in the destination: the move needs the copier (a rename would be done at once).
    drive.write(QStringLiteral("Sub/kept.txt"), "kept");
    AddToCase(f, {QStringLiteral("C:\\Work\\Sub"), QStringLiteral("C:\\Other\\o.txt")});
    LibraryDialogs::answer = QStringLiteral("C:\\");
    f.mMove2->trigger();
    EXPECT_EQ(LibraryDialogs::asked.value(0), QStringLiteral("Перемещение"));
    EXPECT_EQ(log.last().PgmInputs, QStringLiteral("1 0 Перемещение"));
    EXPECT_EQ(ListOf(drive, log.last()),
              QByteArray("3\r\nC:\\\r\nb C:\\Work\\Sub\r\nf c.txt\r\nf C:\\Other\\o.txt\r\n"));
    EXPECT_TRUE(f.CaseEntries().isEmpty());

    // Cancelled: nothing written or started, the case as it was.
    LibraryDialogs::answer.clear();
    f.bCopyOnClick();
    EXPECT_TRUE(f.CaseEntries().isEmpty());
    EXPECT_EQ(log.count(), 4);
    EXPECT_EQ(drive.privateFiles().size(), 4);
}

// The dialog that asks where to copy or move opens at the listed folder, whatever folder
// a program was started in before (the preview's converter starts in the program's own).
TEST(FileJobs, TheDestinationDialogOpensAtTheListedFolder)
{
    CommandDrive drive;
    drive.write(QStringLiteral("qor/QORConf/brenvik.cfg"), "ShowInfoPanel=1\r\n");
    drive.mkdir(QStringLiteral("prog/Utils"));
    drive.write(QStringLiteral("Other/photo.gif"), "GIF89a");
    SavedImports keep;
    ASSERT_TRUE(BindLibraryImports());
    CommandWindow w(QStringLiteral("C:\\Other"));
    TMainForm& f = *w;
    StartLog log;
    w.select(QStringLiteral("photo.gif"));
    f.UpdateItemStatus();
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.folders.value(0), QStringLiteral("C:\\prog\\Utils"));
    f.edPath->setText(QStringLiteral("C:\\Work"));
    f.bGoOnClick();
    w.select(QStringLiteral("a.txt"));

    for (QAction* command : {f.mCopy2, f.mMove2}) {
        SCOPED_TRACE(command->objectName().toStdString());
        QString shown;
        qor::testing::WhileModal([&] { command->trigger(); }, [&](QWidget* modal) {
            // The chosen folder as its label shows it.
            if (auto* label = modal->findChild<QLabel*>(QStringLiteral("Label1")))
                shown = label->text();
            modal->close();
        });
        EXPECT_EQ(shown, QStringLiteral("C:\\Work"));
    }
    EXPECT_EQ(log.count(), 1);
}

// How many entries of the Trash came from the OS/2 path `original`.
int InTrash(const QString& original)
{
    int count = 0;
    for (const os2::TrashEntry& entry : os2::TrashEntries())
        count += entry.original == original ? 1 : 0;
    return count;
}

// Delete moves the current item to the Trash after a question when general.cfg asks for
// one (by the Delete key always), a case always after one; the question says where they
// go. No copier runs, and nothing is deleted for good.
TEST(FileJobs, DeleteMovesToTheTrashAskedByTheSettingAndTheCase)
{
    CommandDrive drive;
    CommandWindow w;
    TMainForm& f = *w;
    StartLog log;
    // The Delete key in the list, pressed by habit, asks whatever the setting says.
    const struct {
        const char* general;
        bool useCase;
        bool ok;
        bool asked;
        bool moved;
        bool deleteKey = false;
    } cases[] = {
        {"askfordelete=1\r\n", false, true, true, true},
        {"askfordelete=1\r\n", false, false, true, false},
        {"", false, true, false, true},
        {"askfordelete=0\r\n", true, false, true, false},
        {"", true, true, true, true},
        {"askfordelete=0\r\n", false, false, true, false, true},
        {"", false, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.general) + (c.useCase ? " case" : " item") + (c.ok ? " OK" : " cancel")
                     + (c.deleteKey ? " Delete" : " F8"));
        drive.general(c.general);
        drive.write(QStringLiteral("Work/a.txt"), "a");
        drive.write(QStringLiteral("Work/b.txt"), "b");
        f.bRefreshOnClick();
        f.l_case->ClearItems();
        if (c.useCase)
            AddToCase(f, {QStringLiteral("C:\\Work\\b.txt")});
        f.vFiles->setFocus();
        w.select(QStringLiteral("a.txt"));
        const QString gone = c.useCase ? QStringLiteral("C:\\Work\\b.txt") : QStringLiteral("C:\\Work\\a.txt");
        const int before = InTrash(gone);
        ShownBox box;
        if (c.deleteKey)
            box = AnswerBox([&] { QTest::keyClick(f.vFiles, Qt::Key_Delete); }, c.ok);
        else if (c.asked)
            box = AnswerBox([&] { f.mDel2->trigger(); }, c.ok);
        else
            qor::testing::WithoutModal([&] { f.bDeleteOnClick(); });
        EXPECT_EQ(box.shown, c.asked);
        if (c.asked) {
            EXPECT_EQ(box.caption, QStringLiteral("Подтвердите Удаление"));
            EXPECT_EQ(box.text, QStringLiteral("\r\nПереместить в Корзину: ") + gone + u'?');
        }
        EXPECT_EQ(log.count(), 0);
        EXPECT_EQ(InTrash(gone), before + (c.moved ? 1 : 0));
        EXPECT_EQ(drive.exists(QStringLiteral("Work/") + os2::NamePartOf(gone)), !c.moved);
        EXPECT_EQ(w.texts().contains(os2::NamePartOf(gone)), !c.moved);
        // A case kept when nothing went; the current item never left in it.
        EXPECT_EQ(f.CaseEntries(), c.useCase && !c.moved ? QStringList{"C:\\Work\\b.txt"} : QStringList());
    }
}

// Shift+Delete deletes for good by the copier, after a question that says so, whatever
// general.cfg says; Escape keeps everything. A folder's content follows it in the list.
TEST(FileJobs, ShiftDeleteAsksAndDeletesForGood)
{
    CommandDrive drive;
    drive.general("askfordelete=0\r\n");
    CommandWindow w;
    TMainForm& f = *w;
    StartLog log;
    f.vFiles->setFocus();
    w.select(QStringLiteral("a.txt"));
    ShownBox box = AnswerBox([&] { QTest::keyClick(f.vFiles, Qt::Key_Delete, Qt::ShiftModifier); }, Answer::Escape);
    EXPECT_EQ(box.text, QStringLiteral("\r\nУдалить навсегда: C:\\Work\\a.txt?"));
    EXPECT_EQ(box.caption, QStringLiteral("Подтвердите Удаление"));
    EXPECT_EQ(log.count(), 0);
    EXPECT_TRUE(drive.exists(QStringLiteral("Work/a.txt")));
    EXPECT_EQ(InTrash(QStringLiteral("C:\\Work\\a.txt")), 0);

    w.select(QStringLiteral("a.txt"));
    box = AnswerBox([&] { QTest::keyClick(f.vFiles, Qt::Key_Delete, Qt::ShiftModifier); }, true);
    EXPECT_EQ(box.text, QStringLiteral("\r\nУдалить навсегда: C:\\Work\\a.txt?"));
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmInputs, QStringLiteral("2 0 Удаление"));
    EXPECT_EQ(ListOf(drive, log.last()), QByteArray("1\r\n\r\nf C:\\Work\\a.txt\r\n"));
    EXPECT_EQ(InTrash(QStringLiteral("C:\\Work\\a.txt")), 0);

    w.select(QStringLiteral("Sub"));
    box = AnswerBox([&] { f.mDelForGood2->trigger(); }, true);
    EXPECT_EQ(box.text, QStringLiteral("\r\nУдалить навсегда: C:\\Work\\Sub?"));
    ASSERT_EQ(log.count(), 2);
    EXPECT_EQ(ListOf(drive, log.last()), QByteArray("2\r\n\r\nb C:\\Work\\Sub\r\nf c.txt\r\n"));
}

// The Delete key in the list runs the delete command, as F8 does: the current item, or the
// case, whose question names how many items it holds. In the path field the key edits.
TEST(FileJobs, TheDeleteKeyDeletesAndACaseIsCounted)
{
    CommandDrive drive;
    drive.general("askfordelete=1\r\n");
    CommandWindow w;
    TMainForm& f = *w;
    StartLog log;

    f.vFiles->setFocus();
    w.select(QStringLiteral("a.txt"));
    ShownBox box = AnswerBox([&] { QTest::keyClick(f.vFiles, Qt::Key_Delete); }, true);
    EXPECT_EQ(box.text, QStringLiteral("\r\nПереместить в Корзину: C:\\Work\\a.txt?"));
    EXPECT_EQ(InTrash(QStringLiteral("C:\\Work\\a.txt")), 1);

    drive.write(QStringLiteral("Work/a.txt"), "a");
    f.bRefreshOnClick();
    f.mVCaseAddAll->trigger();
    f.vFiles->setFocus();
    box = AnswerBox([&] { QTest::keyClick(f.vFiles, Qt::Key_Delete); }, true);
    EXPECT_EQ(box.text, QStringLiteral("\r\nПереместить в Корзину: объекты (3)?"));
    EXPECT_EQ(InTrash(QStringLiteral("C:\\Work\\a.txt")), 2);
    EXPECT_EQ(InTrash(QStringLiteral("C:\\Work\\b.txt")), 1);
    EXPECT_EQ(InTrash(QStringLiteral("C:\\Work\\Sub")), 1);
    EXPECT_TRUE(w.texts().isEmpty());
    EXPECT_TRUE(f.CaseEntries().isEmpty());

    // The language file's words, the count in them.
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "dlgDeleteToTrash=Move to the Trash:\r\ndlgDeleteCount=%1 items\r\n");
    AddToCase(f, {QStringLiteral("C:\\Other\\o.txt"), QStringLiteral("C:\\Other\\p.txt")});
    f.vFiles->setFocus();
    box = AnswerBox([&] { QTest::keyClick(f.vFiles, Qt::Key_Delete); }, false);
    EXPECT_EQ(box.text, QStringLiteral("\r\nMove to the Trash: 2 items?"));
    EXPECT_TRUE(drive.exists(QStringLiteral("Other/o.txt")));

    f.edPath->setFocus();
    f.edPath->setText(QStringLiteral("C:\\Work\\"));
    f.edPath->setCursorPosition(0);
    qor::testing::WithoutModal([&] { QTest::keyClick(f.edPath, Qt::Key_Delete); });
    EXPECT_EQ(f.edPath->text(), QStringLiteral(":\\Work\\"));
    EXPECT_EQ(log.count(), 0);
}

// A drive with no Trash (a FAT stick) cannot take the item: the user is asked whether to
// delete it for good, and only a yes hands it to the copier.
TEST(FileJobs, WithoutATrashTheUserIsAskedBeforeAnyDeleteForGood)
{
    CommandDrive drive;
    qor::testing::FatStick stick(drive.host(QStringLiteral("Fat")));
    if (!stick.unavailable().isEmpty()) {
        GTEST_SKIP() << "no FAT stick: " << stick.unavailable().toStdString();
    }
    drive.write(QStringLiteral("Fat/f.txt"), "f");
    CommandWindow w(QStringLiteral("C:\\Fat"));
    TMainForm& f = *w;
    StartLog log;
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        w.select(QStringLiteral("f.txt"));
        QStringList texts;
        qor::testing::ForEachModal([&] { f.bDeleteOnClick(); }, [&](QWidget* modal, int) {
            auto* dlg = qobject_cast<qor::TMsgDlg*>(modal);
            ASSERT_TRUE(dlg);
            texts << dlg->LABEL1->text();
            if (yes)
                dlg->BOK->click();
            else
                QTest::keyClick(dlg, Qt::Key_Escape);
        });
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0], QStringLiteral("\r\nC:\\Fat\\f.txt нельзя переместить в Корзину: на этом диске её нет. "
                                           "Удалить навсегда?"));
        EXPECT_TRUE(drive.exists(QStringLiteral("Fat/f.txt")));
        ASSERT_EQ(log.count(), yes ? 1 : 0);
        EXPECT_TRUE(f.CaseEntries().isEmpty());
    }
    EXPECT_EQ(ListOf(drive, log.last()), QByteArray("1\r\n\r\nf C:\\Fat\\f.txt\r\n"));
}

// A name too long for the Trash's record, whose shorter record name the user declines, is
// offered deletion for good by a question that says so; only a yes hands it to the copier.
TEST(FileJobs, ALongNameDeclinedForTheTrashIsDeletedForGoodOnlyAfterAYes)
{
    CommandDrive drive;
    const QString name(250, u'n');
    drive.write(QStringLiteral("Work/") + name, "long");
    CommandWindow w(QStringLiteral("C:\\Work"));
    TMainForm& f = *w;
    StartLog log;
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        w.select(name);
        QStringList texts;
        qor::testing::ForEachModal([&] { f.bDeleteOnClick(); }, [&](QWidget* modal, int) {
            auto* dlg = qobject_cast<qor::TMsgDlg*>(modal);
            ASSERT_TRUE(dlg);
            texts << dlg->LABEL1->text();
            // No to the shorter record name; then the answer to the deletion for good.
            if (yes && texts.size() == 2)
                dlg->BOK->click();
            else
                QTest::keyClick(dlg, Qt::Key_Escape);
        });
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts[0].contains(QStringLiteral("слишком длинно"))) << texts[0].toStdString();
        EXPECT_TRUE(texts[1].contains(QStringLiteral("навсегда"))) << texts[1].toStdString();
        EXPECT_TRUE(drive.exists(QStringLiteral("Work/") + name));
        ASSERT_EQ(log.count(), yes ? 1 : 0);
    }
    EXPECT_EQ(ListOf(drive, log.last()), "1\r\n\r\nf C:\\Work\\" + name.toUtf8() + "\r\n");
}

// A question whose OK deletes for good has Cancel as its default, with the keyboard: a
// Return typed by habit keeps everything, whether Shift+Delete asks or a drive without a
// Trash does (a file system whose Trash the tests do not give has none).
TEST(FileJobs, AReturnNeverDeletesForGood)
{
    CommandDrive drive;
    qor::testing::PrivateTmpfsMount stick(QFile::encodeName(drive.host(QStringLiteral("NoTrash"))));
    if (!stick.unavailable().isEmpty()) {
        GTEST_SKIP() << "no tmpfs can be mounted here: " << stick.unavailable().toStdString();
    }
    drive.write(QStringLiteral("NoTrash/f.txt"), "f");
    StartLog log;
    const struct {
        const char* how;
        const char* folder;
        const char* item;
        bool shift;
    } cases[] = {
        {"Shift+Delete", "C:\\Work", "a.txt", true},
        {"Delete on a drive without a Trash", "C:\\NoTrash", "f.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        CommandWindow w(QString::fromLatin1(c.folder));
        TMainForm& f = *w;
        f.vFiles->setFocus();
        w.select(QLatin1String(c.item));
        int asked = 0;
        qor::testing::ForEachModal([&] { QTest::keyClick(f.vFiles, Qt::Key_Delete, c.shift ? Qt::ShiftModifier : Qt::NoModifier); },
                                   [&](QWidget* modal, int) {
                                       auto* dlg = qobject_cast<qor::TMsgDlg*>(modal);
                                       ASSERT_TRUE(dlg);
                                       ++asked;
                                       if (dlg->LABEL1->text().contains(QStringLiteral("Переместить в Корзину"))) {
                                           dlg->BOK->click(); // the Delete key's question of the Trash
                                           return;
                                       }
                                       EXPECT_TRUE(dlg->LABEL1->text().contains(QStringLiteral("навсегда")));
                                       EXPECT_EQ(dlg->focusWidget(), dlg->BCANCEL);
                                       QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key_Return);
                                   });
        EXPECT_GE(asked, 1);
        EXPECT_EQ(log.count(), 0);
        EXPECT_TRUE(drive.exists(QLatin1String(c.folder + 3) + u'/' + QLatin1String(c.item)));
    }
}

// The copier as the window sees it: started, and running until the test ends it.
class RunningCopier : public StartLog {
public:
    bool recordsProcesses() const override { return true; }
    bool waitFor(os2::ULONG, int, int* exitCode) override
    {
        ++looks;
        if (running)
            return false;
        if (exitCode)
            *exitCode = 0;
        return true;
    }
    bool running = true;
    int looks = 0; // at the running copier
};

QString SelectedText(const TMainForm& f)
{
    const int32_t index = f.vFiles->GetItemIndex();
    return index < 0 ? QString() : f.vFiles->GetItem(index)->Text;
}

// The list shows the folder as a job left it: listed again when the copier's process ends,
// not when it starts. The selected item stays selected; when it is gone, the item in its
// place is.
TEST(FileJobs, TheFolderIsListedAgainWhenTheJobEnds)
{
    CommandDrive drive;
    drive.write(QStringLiteral("Work/d.txt"), "d");
    CommandWindow w;
    TMainForm& f = *w;
    // The listing the job's end asks for, apart from the disk's changes followed as they come.
    f.SetFollowingDisk(false);
    const struct {
        const char* deleted;
        const char* selectedMeanwhile; // by the user while the job runs
        const char* selectedAfter;
    } cases[] = {
        {"b.txt", "d.txt", "d.txt"},
        {"a.txt", "a.txt", "d.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        RunningCopier copier;
        w.select(QLatin1String(c.deleted));
        AnswerBox([&] { f.mDelForGoodOnClick(); }, true);
        ASSERT_EQ(copier.count(), 1);
        // The copier's work, while it runs.
        ASSERT_TRUE(QFile::remove(drive.host(QStringLiteral("Work/") + QLatin1String(c.deleted))));
        w.select(QLatin1String(c.selectedMeanwhile));
        const int looks = copier.looks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return copier.looks >= looks + 2; }, 30000))
            << "the window did not look at the running copier";
        EXPECT_TRUE(w.texts().contains(QLatin1String(c.deleted)));
        copier.running = false;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.texts().contains(QLatin1String(c.deleted)); }));
        EXPECT_EQ(SelectedText(f), QLatin1String(c.selectedAfter));
    }
}

// Once a job's folder is listed again, the status bar tells the size of the item selected
// then, and nothing when none is: never that of an item the job deleted.
TEST(FileJobs, TheSizeShownIsOfAnItemThatIsThere)
{
    CommandDrive drive;
    drive.write(QStringLiteral("qor/QORConf/brenvik.cfg"), "ShowStatus=1\r\n");
    drive.write(QStringLiteral("Other/big.bin"), QByteArray(5000, 'x'));
    CommandWindow w(QStringLiteral("C:\\Other"));
    TMainForm& f = *w;
    const struct {
        const char* deleted;
        const char* sizeBefore;
        const char* sizeAfter;
    } cases[] = {
        {"big.bin", "4 КБ", "11 Байт"}, // o.txt takes its place
        {"o.txt", "11 Байт", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        RunningCopier copier;
        w.press(QLatin1String(c.deleted));
        EXPECT_EQ(f.ToolBar1->PanelText(1), QString::fromUtf8(c.sizeBefore));
        AnswerBox([&] { f.mDelForGoodOnClick(); }, true);
        ASSERT_EQ(copier.count(), 1);
        ASSERT_TRUE(QFile::remove(drive.host(QStringLiteral("Other/") + QLatin1String(c.deleted))));
        copier.running = false;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.texts().contains(QLatin1String(c.deleted)); }));
        EXPECT_EQ(f.ToolBar1->PanelText(1), QString::fromUtf8(c.sizeAfter));
    }
}

// Paste copies the case into the listed folder, unless that folder holds an entry of it.
TEST(FileJobs, PasteAndItsRefusal)
{
    CommandDrive drive;
    CommandWindow w;
    TMainForm& f = *w;
    StartLog log;
    f.mVCasePasteInCurrent->trigger(); // an empty case: nothing
    w.select(QStringLiteral("a.txt"));
    f.mVCaseAdd->trigger();
    const ShownBox box = BoxShownBy([&] { f.mVCasePasteInCurrent->trigger(); });
    EXPECT_EQ(box.caption, QStringLiteral("Неизвестная ошибка"));
    EXPECT_EQ(box.text, QStringLiteral("\r\nНеизвестная ошибка"));
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(f.CaseEntries(), (QStringList{"C:\\Work\\a.txt"}));

    f.edPath->setText(QStringLiteral("C:\\Other"));
    f.bGoOnClick();
    qor::testing::WithoutModal([&] { f.mVCasePasteInCurrent->trigger(); });
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmInputs, QStringLiteral("0 0 Копирование"));
    EXPECT_EQ(ListOf(drive, log.last()), QByteArray("1\r\nC:\\Other\\\r\nf C:\\Work\\a.txt\r\n"));
    EXPECT_TRUE(f.CaseEntries().isEmpty());
}

// A list that cannot be written, a copier that does not start and a name that would break
// the list are reported; nothing runs and the case stays (the current item does not).
TEST(FileJobs, FailuresAreReportedAndTheCaseKept)
{
    CommandDrive drive;
    drive.write(QStringLiteral("Work/bad\nname"), "x");
    CommandWindow w;
    TMainForm& f = *w;
    StartLog log;
    const QString work = QStringLiteral("C:\\Work\\");

    log.answers = {os2::ERROR_FILE_NOT_FOUND, os2::ERROR_FILE_NOT_FOUND};
    AddToCase(f, {work + QStringLiteral("a.txt")});
    ShownBox box = BoxShownBy([&] { f.RunFileJob(JobDelete, QStringLiteral("Удаление")); });
    EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(box.text.startsWith(
        QStringLiteral("\r\nНе удалось запустить копировщик:\r\nC:\\prog\\Utils\\sorvak.exe\r\nКод ошибки: 2")))
        << box.text.toStdString();
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(f.CaseEntries(), (QStringList{work + QStringLiteral("a.txt")}));
    EXPECT_TRUE(drive.privateFiles().isEmpty());

    f.l_case->ClearItems();
    w.select(QStringLiteral("b.txt"));
    qor::testing::ForEachModal([&] { f.mDelForGoodOnClick(); }, [&](QWidget* modal, int index) {
        auto* dlg = qobject_cast<qor::TMsgDlg*>(modal);
        ASSERT_TRUE(dlg);
        box.text = dlg->LABEL1->text();
        if (index == 0)
            dlg->BOK->click(); // the question
    });
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("\r\nНе удалось запустить копировщик:")));
    EXPECT_EQ(log.count(), 2);
    EXPECT_TRUE(f.CaseEntries().isEmpty());

    // The private folder opened to others is refused: no list, no start.
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("run/qor"))).constData(), 0777), 0);
    AddToCase(f, {work + QStringLiteral("a.txt")});
    box = BoxShownBy([&] { f.RunFileJob(JobCopy, QStringLiteral("Копирование")); });
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("\r\nНе удалось записать список заданий:\r\nC:\\run\\qor\\sorvak-")))
        << box.text.toStdString();
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(f.CaseEntries(), (QStringList{work + QStringLiteral("a.txt")}));
    chmod(QFile::encodeName(drive.host(QStringLiteral("run/qor"))).constData(), 0700);

    f.l_case->ClearItems();
    f.mVCaseAddAll->trigger();
    box = BoxShownBy([&] { f.RunFileJob(JobDelete, QStringLiteral("Удаление")); });
    EXPECT_EQ(box.text, QStringLiteral("\r\nЭто имя нельзя передать копировщику:\r\nC:\\Work\\bad\\nname"));
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(f.CaseEntries().size(), 4);

    // A folder named like a drive would read as one in the list: the box says why the
    // suite cannot use its name.
    drive.write(QStringLiteral("Tree/c:/z.txt"), "z");
    f.l_case->ClearItems();
    AddToCase(f, {QStringLiteral("C:\\Tree")});
    box = BoxShownBy([&] { f.RunFileJob(JobCopy, QStringLiteral("Копирование")); });
    EXPECT_EQ(box.text, QStringLiteral("\r\nЭто имя нельзя использовать: в путях системы \":\" стоит только после "
                                       "буквы диска.\r\nC:\\Tree\\c:"));
    EXPECT_EQ(log.count(), 2);
}

// No job runs inside another: one asked for while a tree is gathered runs after it, with
// its own case and destination. Closing the window while a tree is gathered stops it:
// nothing is written or started, and the window closes.
TEST(FileJobs, OneJobAtATimeAndCloseStopsTheGathering)
{
    CommandDrive drive;
    for (int i = 0; i < 20; ++i)
        drive.write(QStringLiteral("Tree/f%1/x.txt").arg(i), "x");
    CommandWindow w;
    TMainForm& f = *w;
    f.SetListingPauseInterval(0);
    StartLog log;
    bool inside = false;
    QTimer::singleShot(0, &f, [&] {
        inside = f.GatheringJob();
        f.l_case->ClearItems();
        AddToCase(f, {QStringLiteral("C:\\Other\\o.txt")});
        f.JobDestination = QStringLiteral("C:\\Work\\");
        f.RunFileJob(JobCopy, QStringLiteral("second"));
    });
    // Its name taken in the destination, the move is gathered for the copier.
    drive.write(QStringLiteral("Other/Tree/kept.txt"), "kept");
    AddToCase(f, {QStringLiteral("C:\\Tree")});
    f.JobDestination = QStringLiteral("C:\\Other\\");
    f.RunFileJob(JobMove, QStringLiteral("first"));
    EXPECT_TRUE(inside);
    ASSERT_EQ(log.count(), 2);
    EXPECT_EQ(log.requests[0].PgmInputs, QStringLiteral("1 0 first"));
    EXPECT_TRUE(ListOf(drive, log.requests[0]).startsWith("41\r\nC:\\Other\\\r\nb C:\\Tree\r\n"));
    EXPECT_EQ(log.requests[1].PgmInputs, QStringLiteral("0 0 second"));
    EXPECT_EQ(ListOf(drive, log.requests[1]), QByteArray("1\r\nC:\\Work\\\r\nf C:\\Other\\o.txt\r\n"));
    EXPECT_TRUE(f.CaseEntries().isEmpty());

    const int lists = int(drive.privateFiles().size());
    bool closedInside = true;
    QTimer::singleShot(0, &f, [&] {
        f.close();
        closedInside = !f.isVisible();
    });
    AddToCase(f, {QStringLiteral("C:\\Tree")});
    f.RunFileJob(JobDelete, QStringLiteral("Удаление"));
    EXPECT_FALSE(closedInside);
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(drive.privateFiles().size(), lists);
    EXPECT_EQ(f.CaseEntries(), (QStringList{"C:\\Tree"}));
    QTest::qWait(1);
    EXPECT_FALSE(f.isVisible());
}

// A move within one file system whose names are free is renames alone, done at once: no
// copier starts, no list is written, each entry keeps its file (a name no job list can carry
// too: a line break, bytes that are no UTF-8, a "%"), the case is emptied and the folder
// listed again; an entry the case holds twice is moved once and never handed to the copier
// after it. A name taken, or another file system, still goes to the copier, and nothing
// is renamed before it.
TEST(FileJobs, AMoveOnOneDriveIsARename)
{
    const QByteArrayList odd = {"line\nbreak", "bad\xff\xfe", "100%25"};
    const struct {
        const char* why;
        const char* destination;
        const char* taken; // a file made in the destination first
        bool renamed;
        const char* again; // the case's a.txt once more, through the link Alias to Work
    } cases[] = {
        {"free names", "C:\\Other\\", nullptr, true, nullptr},
        {"a name taken", "C:\\Other\\", "Other/a.txt", false, nullptr},
        {"another file system", "C:\\Stick\\", nullptr, false, nullptr},
        {"a.txt twice in the case", "C:\\Other\\", nullptr, true, "C:\\Alias\\a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CommandDrive drive;
        const QByteArray root = QFile::encodeName(drive.root());
        const auto inode = [&](const QByteArray& relative) {
            struct stat st;
            return lstat((root + '/' + relative).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        qor::testing::PrivateTmpfsMount stick(root + "/Stick");
        if (!stick.unavailable().isEmpty() && QLatin1String(c.destination).contains(QLatin1String("Stick")))
            GTEST_SKIP() << "no tmpfs can be mounted here: " << stick.unavailable().toStdString();
        if (c.taken)
            drive.write(QLatin1String(c.taken), "taken");
        // The odd names go only where no list is written: a list cannot carry them.
        QByteArrayList names = {"a.txt", "Sub"};
        if (c.renamed)
            names += odd;
        for (const QByteArray& name : odd)
            drive.writeRaw("Work/" + name, name);
        QStringList entries;
        QVector<ino_t> inodes;
        for (const QByteArray& name : std::as_const(names)) {
            entries.append(QStringLiteral("C:\\Work\\") + os2::HostNameFromBytes(name));
            inodes.append(inode("Work/" + name));
        }
        CommandWindow w;
        TMainForm& f = *w;
        // The listing the move asks for, apart from the disk's changes followed as they come.
        f.SetFollowingDisk(false);
        StartLog log;
        if (c.again) {
            ASSERT_EQ(symlink("Work", (root + "/Alias").constData()), 0);
            entries.append(QString::fromUtf8(c.again));
        }
        AddToCase(f, entries);
        f.JobDestination = QString::fromUtf8(c.destination);
        f.RunFileJob(JobMove, QStringLiteral("Перемещение"));
        const QByteArray into = QString::fromUtf8(c.destination).mid(3).chopped(1).toUtf8();
        for (qsizetype i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names.at(i).toStdString());
            EXPECT_EQ(inode((c.renamed ? into : QByteArray("Work")) + '/' + names.at(i)), inodes.at(i));
            if (c.renamed) {
                EXPECT_EQ(inode("Work/" + names.at(i)), ino_t(0));
            }
        }
        EXPECT_TRUE(f.CaseEntries().isEmpty());
        if (c.renamed) {
            EXPECT_EQ(log.count(), 0);
            EXPECT_TRUE(drive.privateFiles().isEmpty());
            EXPECT_EQ(drive.read(QStringLiteral("Other/Sub/c.txt")), "Work/Sub/c.txt");
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w.texts().contains(QStringLiteral("a.txt")); }));
            EXPECT_FALSE(w.texts().contains(QStringLiteral("Sub")));
        } else {
            ASSERT_EQ(log.count(), 1);
            EXPECT_EQ(log.last().PgmInputs, QStringLiteral("1 0 Перемещение"));
            EXPECT_EQ(ListOf(drive, log.last()), QByteArray("3\r\n") + QString::fromUtf8(c.destination).toUtf8()
                                                     + "\r\nf C:\\Work\\a.txt\r\nb C:\\Work\\Sub\r\nf c.txt\r\n");
            if (c.taken) {
                EXPECT_EQ(drive.read(QLatin1String(c.taken)), "taken");
            }
        }
    }
}

// A copy or move drop from another program runs the copier on the dropped item alone, into
// the listed folder; the case is empty afterwards.
TEST(FileJobs, DropsRunTheCopier)
{
    const struct {
        Qt::KeyboardModifiers keys;
        const char* inputs;
    } cases[] = {{Qt::NoModifier, "0 0 Копирование"}, {Qt::ShiftModifier, "1 0 Перемещение"}};
    for (const auto& c : cases) {
        CommandDrive drive;
        // The name taken where it is dropped: a move too needs the copier.
        drive.write(QStringLiteral("Other/a.txt"), "taken");
        CommandWindow w(QStringLiteral("C:\\Other"));
        TMainForm& f = *w;
        StartLog log;
        f.l_case->Add(QStringLiteral("C:\\Work\\b.txt"));
        pm::TDragData data = pm::FileOrFolderDrag();
        data.SourceWindow = 0x3A00007;
        data.SourceProcess = QCoreApplication::applicationPid() + 1;
        QMimeData mime;
        mime.setData(pm::DragMimeType(), pm::EncodeDragData(data));
        ASSERT_EQ(os2::CreateDragItemsBlock(QStringLiteral("C:\\Work\\a.txt")), os2::NO_ERROR);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, c.keys);
        QApplication::sendEvent(f.vFiles->viewport(), &enter);
        ASSERT_EQ(os2::ReleaseDragItemsBlock(), os2::NO_ERROR);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::NoButton, c.keys);
        qor::testing::WithoutModal([&] { QApplication::sendEvent(f.vFiles->viewport(), &drop); });
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(log.last().PgmInputs, QString::fromUtf8(c.inputs));
        EXPECT_EQ(ListOf(drive, log.last()), QByteArray("1\r\nC:\\Other\\\r\nf C:\\Work\\a.txt\r\n"));
        EXPECT_TRUE(f.CaseEntries().isEmpty());
    }
}


// The Trash from the File menu, shown without a modal run, lists each entry with the place it
// came from; Return puts the current one back (a name taken meanwhile is told and another one
// given), Escape closes it, and Empty Trash asks before it deletes everything for good.
TEST(TrashView, ListsRestoresAndEmpties)
{
    // A Trash of this test's own: what other tests left in the process's one is not listed.
    QTemporaryDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restoreData = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
    const os2::ScopedTrashTops noOtherTrash({});
    CommandDrive drive;
    CommandWindow w;
    TMainForm& f = *w;
    for (const char* name : {"a.txt", "b.txt"}) {
        w.select(QLatin1String(name));
        qor::testing::WithoutModal([&] { f.bDeleteOnClick(); });
    }
    drive.write(QStringLiteral("Work/b.txt"), "made meanwhile");

    // Shown without a modal run: the window answers meanwhile.
    const auto openView = [&] {
        qor::testing::WithoutModal([&] { f.mTrash2->trigger(); });
        const QList<qor::TTrashForm*> views = f.findChildren<qor::TTrashForm*>();
        EXPECT_EQ(views.size(), 1);
        qor::TTrashForm* view = views.value(0);
        EXPECT_TRUE(view && view->isVisible());
        return view;
    };
    QStringList places;
    {
        qor::TTrashForm* form = openView();
        ASSERT_TRUE(form);
        for (int i = 0; i < form->lvEntries->topLevelItemCount(); ++i)
            places << form->lvEntries->topLevelItem(i)->text(1);
        places.sort();
        // Return on a.txt restores it.
        for (int i = 0; i < form->lvEntries->topLevelItemCount(); ++i) {
            if (form->lvEntries->topLevelItem(i)->text(0) == QStringLiteral("a.txt")) {
                form->lvEntries->clearSelection();
                form->lvEntries->setCurrentItem(form->lvEntries->topLevelItem(i), 0, QItemSelectionModel::ClearAndSelect);
            }
        }
        form->lvEntries->setFocus();
        QTest::keyClick(form->lvEntries, Qt::Key_Return);
        EXPECT_EQ(drive.read(QStringLiteral("Work/a.txt")), "Work/a.txt");
        ASSERT_EQ(form->lvEntries->topLevelItemCount(), 1);

        // b.txt's name is taken: another name is offered.
        form->lvEntries->setCurrentItem(form->lvEntries->topLevelItem(0));
        QString offered;
        qor::testing::WhileModal([&] { form->bRestore->click(); }, [&](QWidget* ask) {
            auto* edit = ask->findChild<QLineEdit*>();
            ASSERT_TRUE(edit);
            offered = edit->text();
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(offered, QStringLiteral("b (2).txt"));
        EXPECT_EQ(drive.read(QStringLiteral("Work/b (2).txt")), "Work/b.txt");
        EXPECT_EQ(drive.read(QStringLiteral("Work/b.txt")), "made meanwhile");
        EXPECT_EQ(form->lvEntries->topLevelItemCount(), 0);
        EXPECT_FALSE(form->bEmpty->isEnabled());
        QTest::keyClick(form->lvEntries, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(places, (QStringList{"C:\\Work\\a.txt", "C:\\Work\\b.txt"}));
    EXPECT_TRUE(w.texts().contains(QStringLiteral("b (2).txt")));

    // Empty Trash: No keeps the entry, Yes deletes it for good.
    w.select(QStringLiteral("a.txt"));
    qor::testing::WithoutModal([&] { f.bDeleteOnClick(); });
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        qor::TTrashForm* form = openView();
        ASSERT_TRUE(form);
        qor::testing::WhileModal([&] { form->bEmpty->click(); }, [&](QWidget* ask) {
            auto* text = ask->findChild<QLabel*>(QStringLiteral("MessageText"));
            ASSERT_TRUE(text);
            EXPECT_TRUE(text->text().contains(QStringLiteral("Удалить навсегда всё"))) << text->text().toStdString();
            if (yes)
                ask->findChild<QPushButton*>(QStringLiteral("Button0"))->click(); // Yes
            else
                QTest::keyClick(ask, Qt::Key_Escape);
        });
        // The emptying runs beside the window; the view is closed once it has ended.
        EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return !form->Deleting(); }));
        form->close();
        EXPECT_EQ(InTrash(QStringLiteral("C:\\Work\\a.txt")), yes ? 0 : 1);
    }
}
