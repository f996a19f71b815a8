// Names that are not UTF-8, or that hold control characters or characters that draw nothing,
// in the main window: the title, the path field, the tree, the list and the boxes show such
// a byte as "\xFF" and such a character as "\n", "\x07" or "\u202E", while every command
// acts on the name itself.
#include "file-manager/tests/ItemCommandsFixture.h"
#include "file-manager/tests/MainFormTesting.h"

#include "controls/CustomFileControls.h"
#include "controls/ListBox.h"
#include "controls/XplorBtn.h"
#include "platform/os/HostNames.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <sys/stat.h>

using namespace brenvik;
using namespace brenvik::testing;

namespace {

// "C:\Work\bad<0xFF>" beside "C:\Work\bad\xFF", the folder its shown text would name if
// it were taken as typed.
struct RawFolderDrive : ItemDrive {
    RawFolderDrive()
    {
        mkdir(QStringLiteral("Work/bad/xFF"));
        write(QStringLiteral("Work/bad/xFF/typed.txt"), "t");
        ::mkdir((os2::HostNameToBytes(root()) + "/Work/bad\xff").constData(), 0755);
        writeRaw("Work/bad\xff/inside\xfe.txt", "i");
    }
};

const QString RawFolder = os2::HostNameFromBytes("C:\\Work\\bad\xff\\");
const QString RawFile = os2::HostNameFromBytes("inside\xfe.txt");
const QString ShownFolder = QStringLiteral("C:\\Work\\bad\\xFF\\");

// The captions of the list's items, in its order.
QStringList Captions(const TMainForm& f)
{
    QStringList out;
    for (int i = 0; i < f.vFiles->GetCount(); ++i)
        out << f.vFiles->GetItem(i)->GetCaption();
    return out;
}

// The question the delete command asks, answered No.
QString AskedBeforeDelete(TMainForm& f)
{
    QString asked;
    qor::testing::WhileModal([&] { f.bDeleteOnClick(); }, [&](QWidget* modal) {
        auto* box = qobject_cast<qor::TMsgDlg*>(modal);
        ASSERT_NE(box, nullptr);
        asked = box->LABEL1->text();
        box->BCANCEL->click();
    });
    return asked;
}

} // namespace

// Every way into the folder shows it the same way, and Enter on the path field's text as
// shown stays in it; a path the user typed is the path typed.
TEST(ShownNamesWindow, TheFolderShowsItsByteAndEnterStaysInIt)
{
    RawFolderDrive drive;
    ItemWindow w(RawFolder);
    TMainForm& f = *w.form;
    const struct {
        const char* way;
        std::function<void()> go;
    } ways[] = {
        {"started on it", [] {}},
        {"Enter on the path field", [&] {
             f.edPath->setFocus();
             QTest::keyClick(f.edPath, Qt::Key_Return);
         }},
        {"Go after Up", [&] {
             f.bUp->click();
             ASSERT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\"));
             f.Dirs->SetDirectory(RawFolder);
             emit f.Dirs->OnItemSelect(f.Dirs->ItemIndex());
             f.bGo->click();
         }},
        {"forward after Up", [&] {
             f.bUp->click();
             f.bForward->click();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        way.go();
        EXPECT_EQ(f.CurrentFolder, RawFolder);
        EXPECT_EQ(w.texts(), QStringList{RawFile});
        EXPECT_EQ(f.vFiles->GetItem(0)->GetCaption(), QStringLiteral("inside\\xFE.txt"));
        EXPECT_EQ(f.windowTitle(), ShownFolder);
        EXPECT_EQ(f.edPath->text(), ShownFolder);
        EXPECT_EQ(TreeLines(f), (QStringList{"C:\\", "Work", "bad\\xFF"}));
    }

    f.edPath->setText(QStringLiteral("C:\\Work\\bad\\xFF"));
    f.edPath->setFocus();
    QTest::keyClick(f.edPath, Qt::Key_Return);
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\bad\\xFF\\"));
    EXPECT_EQ(w.texts(), QStringList{"typed.txt"});
}

// The rename prompt starts from the name as shown: left as it is, nothing is renamed; the
// bytes shown as "\xFF" that the user leaves stay in the new name. A message box names
// the item as it is shown.
TEST(ShownNamesWindow, RenamingKeepsTheBytesTheUserLeaves)
{
    RawFolderDrive drive;
    ItemWindow w(RawFolder);
    const struct {
        const char* answer;
        QByteArray onDisk;
    } cases[] = {
        {"inside\\xFE.txt", "inside\xfe.txt"},
        {"outside\\xFE.txt", "outside\xfe.txt"},
        {"outside\\xFE\\xFF.txt", "outside\xfe\xff.txt"},
        {"plain.txt", "plain.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        w.select(w.texts().value(0));
        const QString before = os2::ShownName(w.texts().value(0));
        PromptAnswer answer(QString::fromUtf8(c.answer));
        w->mRename2->trigger();
        EXPECT_EQ(PromptAnswer::asked.value(2), before);
        EXPECT_EQ(drive.filesIn("Work/bad\xff"), (QMap<QByteArray, QByteArray>{{c.onDisk, "i"}}));
        EXPECT_EQ(w.texts(), QStringList{os2::HostNameFromBytes(c.onDisk)});
    }

    drive.writeRaw("Work/bad\xff/taken\xfe.txt", "t");
    w.select(QStringLiteral("plain.txt"));
    PromptAnswer answer(QStringLiteral("taken\\xFE.txt"));
    const Shown box = MessageBoxOf([&] { w->bRenameOnClick(); });
    EXPECT_EQ(box.caption, QStringLiteral("Ошибка перемещения"));
    EXPECT_EQ(drive.filesIn("Work/bad\xff"),
              (QMap<QByteArray, QByteArray>{{"plain.txt", "i"}, {"taken\xfe.txt", "t"}}));

    // The question before a delete names the item as shown; No deletes nothing.
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "askfordelete=1\r\n");
    w->bRefreshOnClick();
    w.select(os2::HostNameFromBytes("taken\xfe.txt"));
    const QString asked = AskedBeforeDelete(*w.form);
    EXPECT_TRUE(asked.contains(QStringLiteral("C:\\Work\\bad\\xFF\\taken\\xFE.txt?"))) << asked.toStdString();
    EXPECT_EQ(drive.filesIn("Work/bad\xff").size(), 2);
}

// Names with control characters show them escaped, each name on its one line: in the
// title, the path field, the tree, the list, the case and the questions. Enter on the path
// field's text stays in the folder; a rename starts from the name as shown and keeps the
// characters the user leaves.
TEST(ShownNamesWindow, ControlCharactersShowEscapedAndStayInTheName)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/new\nline/tab\tbed.txt"), "t");
    drive.write(QStringLiteral("Work/new\nline/bell\x07"), "b");
    drive.mkdir(QStringLiteral("Work/new\nline/inner\rfolder"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "askfordelete=1\r\n");
    const QString folder = QStringLiteral("C:\\Work\\new\nline\\");
    const QString shownFolder = QStringLiteral("C:\\Work\\new\\nline\\");
    ItemWindow w(folder);
    TMainForm& f = *w.form;

    for (const char* step : {"started on it", "Enter on the path field"}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(f.CurrentFolder, folder);
        EXPECT_EQ(f.windowTitle(), shownFolder);
        EXPECT_EQ(f.edPath->text(), shownFolder);
        EXPECT_EQ(TreeLines(f), (QStringList{"C:\\", "Work", "new\\nline", "inner\\rfolder"}));
        EXPECT_EQ(w.texts(), (QStringList{"inner\rfolder", "bell\x07", "tab\tbed.txt"}));
        EXPECT_EQ(Captions(f), (QStringList{"inner\\rfolder", "bell\\x07", "tab\\tbed.txt"}));
        f.edPath->setFocus();
        QTest::keyClick(f.edPath, Qt::Key_Return);
    }

    // The tiles break the escaped name, never at the character itself.
    f.mTile->trigger();
    EXPECT_EQ(Captions(f).value(1), QString(5, u' ') + QStringLiteral("bell\\x07") + QString(5, u' '));
    f.mIcons->trigger();

    const struct {
        const char* answer;
        const char* onDisk;
    } renames[] = {
        {"tab\\tbed.txt", "Work/new\nline/tab\tbed.txt"},       // left as it is
        {"tab\\tbed 2.txt", "Work/new\nline/tab\tbed 2.txt"},    // edited around the tab
    };
    for (const auto& r : renames) {
        SCOPED_TRACE(r.answer);
        w.select(QStringLiteral("tab\tbed.txt"));
        PromptAnswer answer(QString::fromUtf8(r.answer));
        qor::testing::WithoutModal([&] { f.mRename2->trigger(); });
        EXPECT_EQ(PromptAnswer::asked.value(2), QStringLiteral("tab\\tbed.txt"));
        EXPECT_TRUE(drive.exists(QString::fromUtf8(r.onDisk)));
    }
    EXPECT_EQ(w.item(QStringLiteral("tab\tbed 2.txt"))->GetCaption(), QStringLiteral("tab\\tbed 2.txt"));

    // The case shows its paths escaped and keeps them; the question names the item so.
    w.select(QStringLiteral("bell\x07"));
    f.mVCaseAdd->trigger();
    ASSERT_EQ(f.CaseEntries(), QStringList{folder + QStringLiteral("bell\x07")});
    const auto* shown = static_cast<const QStyledItemDelegate*>(f.l_case->itemDelegate());
    EXPECT_EQ(shown->displayText(f.l_case->item(0)->text(), QLocale()), shownFolder + QStringLiteral("bell\\x07"));
    EXPECT_EQ(AskedBeforeDelete(f), QStringLiteral("\r\nПереместить в Корзину: C:\\Work\\new\\nline\\bell\\x07?"));
}

// Names that could pose as others show the characters that turn text around or draw
// nothing, as "\u202E": in the title, the path field, the tree, the list and the questions;
// two names that differ by such a character look different. Enter on the path field's text
// stays in the folder, and a rename keeps the characters the user leaves.
TEST(ShownNamesWindow, NamesThatCouldPoseAsOthersShowTheirCharacters)
{
    ItemDrive drive;
    drive.write(QStringLiteral("Work/rtl\u2067dir/invoice\u202Efdp.sh"), "s");
    drive.write(QStringLiteral("Work/rtl\u2067dir/zero\u200Bwidth.txt"), "z");
    drive.write(QStringLiteral("Work/rtl\u2067dir/zerowidth.txt"), "w");
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "askfordelete=1\r\n");
    const QString folder = QStringLiteral("C:\\Work\\rtl\u2067dir\\");
    const QString shownFolder = QStringLiteral("C:\\Work\\rtl\\u2067dir\\");
    ItemWindow w(folder);
    TMainForm& f = *w.form;

    const auto captions = [&] {
        QStringList out = Captions(f);
        out.sort();
        return out;
    };
    for (const char* step : {"started on it", "Enter on the path field"}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(f.CurrentFolder, folder);
        EXPECT_EQ(f.windowTitle(), shownFolder);
        EXPECT_EQ(f.edPath->text(), shownFolder);
        EXPECT_EQ(TreeLines(f), (QStringList{"C:\\", "Work", "rtl\\u2067dir"}));
        EXPECT_EQ(captions(), (QStringList{"invoice\\u202Efdp.sh", "zero\\u200Bwidth.txt", "zerowidth.txt"}));
        f.edPath->setFocus();
        QTest::keyClick(f.edPath, Qt::Key_Return);
    }

    w.select(QStringLiteral("invoice\u202Efdp.sh"));
    PromptAnswer answer(QStringLiteral("invoice\\u202Efdp.sh.txt"));
    qor::testing::WithoutModal([&] { f.mRename2->trigger(); });
    EXPECT_EQ(PromptAnswer::asked.value(2), QStringLiteral("invoice\\u202Efdp.sh"));
    EXPECT_TRUE(drive.exists(QStringLiteral("Work/rtl\u2067dir/invoice\u202Efdp.sh.txt")));
    EXPECT_FALSE(drive.exists(QStringLiteral("Work/rtl\u2067dir/invoice\\u202Efdp.sh.txt")));

    w.select(QStringLiteral("zero\u200Bwidth.txt"));
    EXPECT_EQ(AskedBeforeDelete(f), QStringLiteral("\r\nПереместить в Корзину: C:\\Work\\rtl\\u2067dir\\zero\\u200Bwidth.txt?"));
}

// Names that draw as another name would: blanks at a name's end, look-alikes of "/", and two
// names of the folder that draw alike (a Latin and a Cyrillic "e"), whose captions differ by
// the look-alike letter spelt. A Russian name alone shows its letters; a rename that leaves
// one of the twins alone shows it as it draws again.
TEST(ShownNamesWindow, NamesThatDrawAlikeAreToldApart)
{
    ItemDrive drive;
    const QString cyrillic = QStringLiteral("invoic\u0435.pdf");
    const QString russian = QStringLiteral("\u0441\u0447\u0451\u0442.pdf");
    for (const QString& name : {QStringLiteral("invoice.pdf"), cyrillic, russian, QStringLiteral("notes.txt"),
                                QStringLiteral("notes.txt "), QStringLiteral("etc\u2215passwd")})
        drive.write(QStringLiteral("Work/") + name, "x");
    ItemWindow w;
    TMainForm& f = *w.form;
    const auto captions = [&] {
        QStringList out = Captions(f);
        out.sort();
        return out;
    };
    EXPECT_EQ(captions(), (QStringList{"etc\\u2215passwd", "invoic\\u0435.pdf", "invoice.pdf", "notes.txt",
                                       "notes.txt\\u0020", russian}));

    w.select(cyrillic);
    PromptAnswer answer(QStringLiteral("bill.pdf"));
    qor::testing::WithoutModal([&] { f.mRename2->trigger(); });
    EXPECT_EQ(PromptAnswer::asked.value(2), QStringLiteral("invoic\\u0435.pdf"));
    ASSERT_TRUE(drive.exists(QStringLiteral("Work/bill.pdf")));
    EXPECT_EQ(captions(), (QStringList{"bill.pdf", "etc\\u2215passwd", "invoice.pdf", "notes.txt", "notes.txt\\u0020",
                                       russian}));
}

// Two names equal once composed ("é" as one character, and "e" with a combining acute) are
// twins: the one not composed spells its mark, on the screen and to a screen reader; alone,
// it shows as it draws.
TEST(ShownNamesWindow, NamesEqualOnceComposedAreToldApart)
{
    ItemDrive drive;
    drive.writeRaw("Work/caf\xC3\xA9.txt", "composed");
    drive.writeRaw("Work/cafe\xCC\x81.txt", "apart");
    ItemWindow w;
    TMainForm& f = *w.form;
    QStringList captions = Captions(f);
    captions.sort();
    const QStringList shown{QStringLiteral("cafe\\u0301.txt"), QStringLiteral("caf\u00E9.txt")};
    EXPECT_EQ(captions, shown);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.vFiles);
    ASSERT_NE(list, nullptr);
    QStringList read;
    for (int i = 0; i < list->childCount(); ++i)
        read << list->child(i)->text(QAccessible::Name);
    read.sort();
    EXPECT_EQ(read, shown);

    w.select(QStringLiteral("caf\u00E9.txt"));
    PromptAnswer answer(QStringLiteral("menu.txt"));
    qor::testing::WithoutModal([&] { f.mRename2->trigger(); });
    ASSERT_TRUE(drive.exists(QStringLiteral("Work/menu.txt")));
    captions = Captions(f);
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("cafe\u0301.txt"), QStringLiteral("menu.txt")}));
}
