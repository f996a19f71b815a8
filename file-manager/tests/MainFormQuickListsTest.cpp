// The quick-run and open-with menus, the association editor and its open-with dialog.
#include "file-manager/tests/MainFormTesting.h"

#include "file-manager/OpenWithDialog.h"

#include "controls/BmpList.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "linked-dialogs/tests/LinkedDialogsTesting.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::testing;
using linked_testing::ModalScript;

namespace {

// The menu's entries: their captions, and the fixed items by name.
QStringList Entries(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName().isEmpty() ? a->text() : a->objectName());
    return out;
}

QAction* EntryOf(const QMenu* menu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->text() == caption)
            return a;
    ADD_FAILURE() << "no entry " << caption.toStdString();
    return nullptr;
}

QStringList AppsBoxTexts()
{
    QStringList out;
    for (int i = 0; i < TypesForm->AppsBox->Count(); ++i)
        out << TypesForm->AppsBox->ItemText(i);
    return out;
}

// Shows the association editor for the selected item (from the Edit menu, or the item given)
// and chooses the entry of that text (nullptr: none) before pressing the button.
void EditAssociation(TMainForm& f, const char* choose, QPushButton* TTypesForm::*button = &TTypesForm::bOK,
                     QAction* TMainForm::*item = &TMainForm::mEditAssoc)
{
    ModalScript script;
    script.on(QStringLiteral("TypesForm"), [&](pm::TForm*) {
        if (choose) {
            const int row = int(AppsBoxTexts().indexOf(QLatin1String(choose)));
            ASSERT_GE(row, 0) << choose;
            TypesForm->AppsBox->setCurrentRow(row);
        }
        QTest::mouseClick(TypesForm->*button, Qt::LeftButton);
    });
    (f.*item)->trigger();
    EXPECT_EQ(script.pending(), 0);
}

QStringList FileLines(const ProgramDrive& drive, const QString& relative)
{
    QStringList lines = QString::fromUtf8(drive.read(relative)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Both menus are built from their files at start: quick-run entries after the fixed items
// in file order, open-with entries above the separator in reverse order.
TEST(QuickLists, MenusFromTheirFiles)
{
    ProgramDrive drive;
    drive.write(QStringLiteral("prog/QORConf/quickrun.cfg"), "One\r\nC:\\one.exe\r\nTwo\r\ntwo.exe\r\nThree\r\n");
    drive.write(QStringLiteral("prog/QORConf/openwith.cfg"), "A\r\na.exe\r\nB\r\nb.exe\r\nC\r\nc.exe\r\n");
    TestWindow w;
    EXPECT_EQ(Entries(w->mQuickRun), (QStringList{"mQuickRunAdd", "mQuickRunClear", "-", "One", "Two", "Three"}));
    EXPECT_EQ(TMainForm::EntryCommand(EntryOf(w->mQuickRun, QStringLiteral("Three"))), QStringLiteral("Three"));
    EXPECT_EQ(Entries(w->mOpenWith), (QStringList{"C", "B", "A", "-", "mEditAssoc2"}));
    EXPECT_EQ(TMainForm::EntryCommand(EntryOf(w->mOpenWith, QStringLiteral("A"))), QStringLiteral("a.exe"));
}

// Adding the selected item asks for a caption and appends the pair to the file as it is
// now; an entry starts its program in the folder listed then, without parameters;
// clearing empties file and menu.
TEST(QuickLists, QuickRunAddRunAndClear)
{
    ProgramDrive drive;
    drive.associations({});
    drive.write(QStringLiteral("APPS/PROG.EXE"), "p");
    drive.mkdir(QStringLiteral("DOCS"));
    TestWindow w({QStringLiteral("C:\\APPS")});
    TMainForm& f = w.show();
    // Edited by hand since the start, its last line without an end.
    drive.write(QStringLiteral("prog/QORConf/quickrun.cfg"), "Old\r\nC:\\old.exe");
    SavedImports keep;
    LibraryImports().QORPROMPTDIALOG = FakePrompt::Call;
    StartLog log;

    FakePrompt::answer.clear();
    w.select(QStringLiteral("PROG.EXE"));
    f.mQuickRunAdd->trigger();
    EXPECT_EQ(FakePrompt::asked, (QStringList{"Добавить программу", "Быстрый запуск", "PROG.EXE"}));
    EXPECT_EQ(f.mQuickRun->actions().size(), 3);

    FakePrompt::answer = QStringLiteral("My tool");
    f.mQuickRunAdd->trigger();
    EXPECT_EQ(FileLines(drive, QStringLiteral("prog/QORConf/quickrun.cfg")),
              (QStringList{"Old", "C:\\old.exe", "My tool", "C:\\APPS\\PROG.EXE"}));
    ASSERT_EQ(f.mQuickRun->actions().size(), 4);

    w.list(QStringLiteral("C:\\DOCS\\"));
    EntryOf(f.mQuickRun, QStringLiteral("My tool"))->trigger();
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\APPS\\PROG.EXE"));
    EXPECT_EQ(log.last().PgmInputs, QString());
    EXPECT_EQ(log.folders.last().toUpper(), QStringLiteral("C:\\DOCS"));

    f.mQuickRunClear->trigger();
    EXPECT_TRUE(drive.exists(QStringLiteral("prog/QORConf/quickrun.cfg")));
    EXPECT_TRUE(drive.read(QStringLiteral("prog/QORConf/quickrun.cfg")).isEmpty());
    QTest::qWait(1);
    EXPECT_EQ(Entries(f.mQuickRun), (QStringList{"mQuickRunAdd", "mQuickRunClear", "-"}));
}

// An open-with command below the program folder starts from there, any other as it is;
// a command file runs through the command processor with the item's bare name.
TEST(QuickLists, OpenWith)
{
    ProgramDrive drive;
    drive.associations({});
    drive.write(QStringLiteral("prog/QORConf/openwith.cfg"),
                "Viewer\r\nview.exe\r\nRun\r\ntools\\run.cmd\r\nShow\r\nC:\\BIN\\SHOW.EXE\r\nMine\r\nmine.exe\r\n");
    drive.write(QStringLiteral("prog/tools/run.cmd"), "r");
    drive.write(QStringLiteral("prog/mine.exe"), "m");
    drive.write(QStringLiteral("DOCS/a b.txt"), "a");
    TestWindow w({QStringLiteral("C:\\DOCS")});
    TMainForm& f = w.show();
    StartLog log;
    EntryOf(f.mOpenWith, QStringLiteral("Viewer"))->trigger();
    EXPECT_EQ(log.count(), 0) << "no item selected";

    w.select(QStringLiteral("a b.txt"));
    const struct {
        const char* entry;
        const char* program;
        QStringList arguments;
    } cases[] = {
        {"Viewer", "view.exe", {"C:\\DOCS\\a b.txt"}},
        {"Run", "cmd.exe", {"/c", "C:\\prog\\tools\\run.cmd", "a b.txt"}},
        {"Show", "C:\\BIN\\SHOW.EXE", {"C:\\DOCS\\a b.txt"}},
        {"Mine", "C:\\prog\\mine.exe", {"C:\\DOCS\\a b.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EntryOf(f.mOpenWith, QLatin1String(c.entry))->trigger();
        EXPECT_EQ(log.last().PgmName, QLatin1String(c.program));
        EXPECT_EQ(log.arguments(), c.arguments);
        EXPECT_EQ(log.folders.last().toUpper(), QStringLiteral("C:\\DOCS"));
    }
}

// The editor changes the program of an extension's entry from entry 6 on, and otherwise
// appends one with the picture unknown.ico; the file is written whole.
TEST(QuickLists, AssociationEditor)
{
    ProgramDrive drive;
    // Entry 2 names .log among the entries that stand for kinds of items.
    drive.write(QStringLiteral("prog/QORConf/Associations.cfg"),
                "//my own first line\r\n//b\r\n/\\folder\r\nTYPE\r\nfolder.ico\r\n\r\n.log\r\nC:\\BIN\\OLD.EXE\r\nlog.ico\r\n\r\n"
                "/\\fdd\r\nTYPE\r\nfdd.ico\r\n\r\n/\\cdrom\r\nTYPE\r\ncd.ico\r\n\r\n/\\unknown\r\nTYPE\r\nunknown.ico\r\n\r\n"
                "/\\program\r\nTYPE\r\nprogram.ico\r\n\r\n.txt\r\nC:\\BIN\\SHOW.EXE\r\ntext.ico\r\n\r\n");
    drive.write(QStringLiteral("prog/QORConf/openwith.cfg"), "New\r\nC:\\BIN\\NEW.EXE\r\n");
    for (const char* name : {"REPORT.TXT", "x.LOG", "noext"})
        drive.write(QStringLiteral("DOCS/") + QLatin1String(name), "x");
    TestWindow w({QStringLiteral("C:\\DOCS")});
    TMainForm& f = w.show();

    w.select(QStringLiteral("REPORT.TXT"));
    EditAssociation(f, "C:\\BIN\\NEW.EXE");
    EXPECT_EQ(AssocExtension, QStringLiteral(".txt"));
    ASSERT_EQ(f.AssocCount(), 7);
    EXPECT_EQ(f.AssocTable[6].Program, QStringLiteral("C:\\BIN\\NEW.EXE"));

    w.select(QStringLiteral("x.LOG"));
    EditAssociation(f, "C:\\BIN\\NEW.EXE");
    ASSERT_EQ(f.AssocCount(), 8);
    EXPECT_EQ(f.AssocTable[7], (TAssocEntry{".log", "C:\\BIN\\NEW.EXE", "unknown.ico"}));
    EXPECT_EQ(f.AssocTable[1].Program, QStringLiteral("C:\\BIN\\OLD.EXE"));
    const QStringList lines = FileLines(drive, QStringLiteral("prog/QORConf/Associations.cfg"));
    ASSERT_EQ(lines.size(), 2 + 8 * 4);
    EXPECT_EQ(lines[0], QStringLiteral("//my own first line"));
    EXPECT_EQ(lines[1], QStringLiteral("//file extension, program, pictogram. Base folder specified in \"ITheme\" "
                                       "variable in \"brenvik.cfg\""));
    EXPECT_EQ(lines.mid(26, 3), (QStringList{".txt", "C:\\BIN\\NEW.EXE", "text.ico"}));
    EXPECT_EQ(lines.mid(30), (QStringList{".log", "C:\\BIN\\NEW.EXE", "unknown.ico", ""}));

    // The opener still finds the first entry of .log; a new choice opens .txt at once.
    StartLog log;
    f.OpenDataFile(QStringLiteral("C:\\DOCS\\x.LOG"));
    f.OpenDataFile(QStringLiteral("C:\\DOCS\\REPORT.TXT"));
    ASSERT_EQ(log.count(), 2);
    EXPECT_EQ(log.requests[0].PgmName, QStringLiteral("C:\\BIN\\OLD.EXE"));
    EXPECT_EQ(log.requests[1].PgmName, QStringLiteral("C:\\BIN\\NEW.EXE"));

    // Cancel, a confirmation without a choice, and an item without an extension change
    // nothing.
    w.select(QStringLiteral("REPORT.TXT"));
    EditAssociation(f, "C:\\BIN\\OLD.EXE", &TTypesForm::bCancel);
    EditAssociation(f, nullptr);
    EXPECT_EQ(f.AssocTable[6].Program, QStringLiteral("C:\\BIN\\NEW.EXE"));
    w.select(QStringLiteral("noext"));
    qor::testing::WithoutModal([&] { f.mEditAssoc->trigger(); });
    EXPECT_EQ(f.AssocCount(), 8);
}

// Open with > Choose program records the program for the file's extension, as the editor
// does, and opens the file with it (a .cmd program through the command processor); a name
// without an extension records nothing and opens all the same. Edit > Edit associations
// only records, and Cancel opens nothing.
TEST(QuickLists, ChooseProgramOpensTheFile)
{
    ProgramDrive drive;
    drive.associations({});
    drive.write(QStringLiteral("prog/QORConf/openwith.cfg"), "Show\r\nC:\\BIN\\SHOW.EXE\r\nRun\r\nC:\\BIN\\RUN.CMD\r\n");
    for (const char* name : {"a b.pdf", "blob"})
        drive.write(QStringLiteral("DOCS/") + QLatin1String(name), "x");
    TestWindow w({QStringLiteral("C:\\DOCS")});
    TMainForm& f = w.show();
    StartLog log;

    w.select(QStringLiteral("a b.pdf"));
    EditAssociation(f, "C:\\BIN\\SHOW.EXE", &TTypesForm::bOK, &TMainForm::mEditAssoc2);
    ASSERT_EQ(f.AssocCount(), 7);
    EXPECT_EQ(f.AssocTable[6], (TAssocEntry{".pdf", "C:\\BIN\\SHOW.EXE", "unknown.ico"}));
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\BIN\\SHOW.EXE"));
    EXPECT_EQ(log.arguments(), QStringList{QStringLiteral("C:\\DOCS\\a b.pdf")});
    EXPECT_EQ(log.folders.last().toUpper(), QStringLiteral("C:\\DOCS"));

    EditAssociation(f, "C:\\BIN\\RUN.CMD", &TTypesForm::bOK, &TMainForm::mEditAssoc2);
    EXPECT_EQ(f.AssocTable[6].Program, QStringLiteral("C:\\BIN\\RUN.CMD"));
    ASSERT_EQ(log.count(), 2);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("cmd.exe"));
    EXPECT_EQ(log.arguments(), (QStringList{"/c", "C:\\BIN\\RUN.CMD", "C:\\DOCS\\a b.pdf"}));

    EditAssociation(f, "C:\\BIN\\SHOW.EXE", &TTypesForm::bCancel, &TMainForm::mEditAssoc2);
    EditAssociation(f, "C:\\BIN\\SHOW.EXE");
    EXPECT_EQ(f.AssocTable[6].Program, QStringLiteral("C:\\BIN\\SHOW.EXE"));
    EXPECT_EQ(log.count(), 2);

    w.select(QStringLiteral("blob"));
    ModalScript script;
    script.on(QStringLiteral("TypesForm"), [&](pm::TForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Выбрать программу \"blob\""));
        TypesForm->AppsBox->setCurrentRow(int(AppsBoxTexts().indexOf(QStringLiteral("C:\\BIN\\SHOW.EXE"))));
        QTest::mouseClick(TypesForm->bOK, Qt::LeftButton);
    });
    f.mEditAssoc2->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(f.AssocCount(), 7);
    ASSERT_EQ(log.count(), 3);
    EXPECT_EQ(log.last().PgmName, QStringLiteral("C:\\BIN\\SHOW.EXE"));
    EXPECT_EQ(log.arguments(), QStringList{QStringLiteral("C:\\DOCS\\blob")});
}

// With an empty table the first entry is never found again; a full table takes no more.
TEST(QuickLists, AssociationEditorEmptyAndFullTable)
{
    ProgramDrive drive;
    drive.write(QStringLiteral("DOCS/a.txt"), "x");
    drive.write(QStringLiteral("prog/QORConf/openwith.cfg"), "Show\r\nshow.exe\r\n");
    TestWindow w({QStringLiteral("C:\\DOCS")});
    TMainForm& f = w.show();
    w.select(QStringLiteral("a.txt"));
    EditAssociation(f, "show.exe");
    EditAssociation(f, "show.exe");
    ASSERT_EQ(f.AssocCount(), 2);
    EXPECT_EQ(f.AssocTable[1], (TAssocEntry{".txt", "show.exe", "unknown.ico"}));

    while (f.AssocCount() < MaxAssociations)
        f.AssocTable.append({QStringLiteral(".x%1").arg(f.AssocCount()), QStringLiteral("x"), QStringLiteral("x.ico")});
    ModalScript script;
    script.on(QStringLiteral("TypesForm"), [&](pm::TForm*) {
        TypesForm->AppsBox->setCurrentRow(int(AppsBoxTexts().indexOf(QStringLiteral("show.exe"))));
        QTest::mouseClick(TypesForm->bOK, Qt::LeftButton);
    });
    script.on(QStringLiteral("MsgDlg"), [&](pm::TForm* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Править ассоциации"));
        box->close();
    });
    f.mEditAssoc->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(f.AssocCount(), MaxAssociations);
}

// The dialog lists each program once, in the order first named, never "TYPE" nor the
// open-with captions; "Other program..." adds a file at the end and chooses it; every
// showing starts without a choice.
TEST(QuickLists, OpenWithDialog)
{
    ProgramDrive drive;
    drive.associations({".txt e.exe t.ico", ".doc TYPE d.ico", ".log e.exe l.ico", ".ini type i.ico",
                        ".cfg e.exe c.ico", ".dat TYPE d.ico", ".htm E.EXE h.ico"});
    drive.write(QStringLiteral("prog/QORConf/openwith.cfg"), "Editor\r\ne.exe\r\nViewer\r\nview.exe\r\n");
    drive.write(QStringLiteral("APPS/X.EXE"), "x");
    drive.write(QStringLiteral("APPS/notes.txt"), "n");
    TestWindow w({QStringLiteral("C:\\APPS")});
    TMainForm& f = w.show();
    w.select(QStringLiteral("notes.txt"));

    ModalScript script;
    script.on(QStringLiteral("TypesForm"), [&](pm::TForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Править ассоциации \".txt\""));
        EXPECT_EQ(pm::ColorOf(form), pm::ColorOf(&f));
        EXPECT_EQ(AppsBoxTexts(), (QStringList{"e.exe", "type", "E.EXE", "view.exe"}));
        EXPECT_EQ(TypesForm->Label1->text(),
                  QStringLiteral("Choose program to open selected data file from the list below"));
        EXPECT_EQ(ItemIcon, f.vFiles->GetItem(f.vFiles->GetItemIndex())->Icon);
        TypesForm->AppsBox->setCurrentRow(0);
        QTest::mouseClick(TypesForm->bOther, Qt::LeftButton);
    });
    script.on(QStringLiteral("QOROpenDialog"), [&](pm::TForm* form) {
        auto* dialog = qobject_cast<qor::TQOROpenDialog*>(form);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->CBMASK->count(), 2);
        EXPECT_EQ(dialog->CBMASK->itemText(1), QStringLiteral("Все файлы (*.*)"));
        dialog->EDNAME->setText(QStringLiteral("X.EXE"));
        QTest::mouseClick(dialog->BOK, Qt::LeftButton);
    });
    script.on(QStringLiteral("TypesForm"), [&](pm::TForm*) {
        EXPECT_EQ(AppsBoxTexts().last(), QStringLiteral("C:\\APPS\\X.EXE"));
        EXPECT_EQ(ChosenProgram, QStringLiteral("C:\\APPS\\X.EXE"));
        QTest::mouseClick(TypesForm->bOK, Qt::LeftButton);
    });
    f.mEditAssoc->trigger();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(f.AssocTable[6].Program, QStringLiteral("C:\\APPS\\X.EXE"));

    // Shown again: the list is built anew from the table, and nothing is chosen until an
    // entry is focused.
    ModalScript again;
    again.on(QStringLiteral("TypesForm"), [&](pm::TForm* form) {
        EXPECT_EQ(AppsBoxTexts(), (QStringList{"C:\\APPS\\X.EXE", "e.exe", "type", "E.EXE", "view.exe"}));
        EXPECT_TRUE(ChosenProgram.isEmpty());
        TypesForm->AppsBox->setCurrentRow(4);
        EXPECT_EQ(ChosenProgram, QStringLiteral("view.exe"));
        qobject_cast<TTypesForm*>(form)->SetModalResult(pm::cmCancel);
    });
    f.mEditAssoc->trigger();
    EXPECT_EQ(f.AssocTable[6].Program, QStringLiteral("C:\\APPS\\X.EXE"));
}
