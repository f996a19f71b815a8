/*
 * Tests cover the file-selection controls and their helpers on a temporary drive that the tests
 * address as C:. The helpers are the path functions and masked bitmaps; the controls are the
 * folder list, the drive box and the file list. Linked controls move one another: the drive box
 * and the folder list follow each other's drive, the folder list refills its file list, and the
 * file list writes its current entry into an edit. The lists read their lines only once their
 * window exists, so most tests set paths first and call Show afterwards. One helper rewrites the
 * QOR_DRIVES drive table to add a second drive D.
 */
#include "controls/tests/BoxesTestSupport.h"

#include "controls/CustomFileControls.h"
#include "controls/MaskedBitmaps.h"
#include "controls/PathTokens.h"
#include "platform/os/Paths.h"
#include "platform/pm/Picture.h"
#include "platform/testing/TempDrive.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::testing;

namespace {

// A list line as its text and item value. It is compared whole so a failing EXPECT_EQ prints both
// lists, through PrintTo.
struct Line {
    QString text;
    int value;
    friend bool operator==(const Line&, const Line&) = default;
};

void PrintTo(const Line& l, std::ostream* os)
{
    *os << '(' << l.text.toStdString() << ", " << l.value << ')';
}

std::vector<Line> LinesOf(const TListBox& list)
{
    std::vector<Line> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back({list.ItemText(i), list.ItemValue(i)});
    return lines;
}

QStringList TextsOf(const TListBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts << list.ItemText(i);
    return texts;
}

// Double-clicking the centre of a line in the viewport opens that line.
void OpenLine(TListBox& list, int index)
{
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, LineCentre(list, index));
}

// A second drive D below the temporary drive's folder, added to the drive table.
void AttachDriveD(const TempDrive& drive)
{
    drive.mkdir(QStringLiteral("ddrive/Deep"));
    // C maps to the temporary root, D to its ddrive folder and Z to the host's /, so the table
    // then holds three drives.
    qputenv("QOR_DRIVES",
            QStringLiteral("C=%1;D=%2;Z=/").arg(drive.root(), drive.host(QStringLiteral("ddrive"))).toUtf8());
}

// Drive D carries the label DATA; every look-up is counted.
class LabelledDriveBox : public TCustomDriveComboBox {
public:
    using TCustomDriveComboBox::TCustomDriveComboBox;
    // The map is mutable because QueryVolumeLabel is const. It counts look-ups per letter so a
    // test can show a label is fetched only once.
    mutable QMap<QChar, int> lookUps;

protected:
    QString QueryVolumeLabel(QChar letter) const override
    {
        ++lookUps[letter];
        // Every letter other than D gets an empty label and shows as a bare letter with a colon.
        return letter == u'D' ? QStringLiteral("DATA") : QString();
    }
};

class FileControlsTest : public ::testing::Test {
protected:
    void SetUp() override { form.resize(400, 400); }

    void Show()
    {
        ASSERT_TRUE(ShowActive(form));
    }

    TempDrive drive;
    QWidget form;
};

} // namespace

TEST(PathTokens, BackslashesAndTokens)
{
    struct {
        const char* path;
        const char* added;
        const char* removed;
    } paths[] = {
        {"", "\\", ""},
        {"C:", "C:\\", "C:"},
        {"C:\\", "C:\\", "C:"},
        {"C:\\A\\\\", "C:\\A\\\\", "C:\\A\\"},
        {"a/", "a/\\", "a/"},
    };
    for (const auto& p : paths) {
        EXPECT_EQ(AddBackslash(QString::fromUtf8(p.path)), QString::fromUtf8(p.added)) << p.path;
        EXPECT_EQ(RemoveBackslash(QString::fromUtf8(p.path)), QString::fromUtf8(p.removed)) << p.path;
    }

    struct {
        const char* s;
        const char* token;
        const char* rest;
    } tokens[] = {
        {"A\\B\\C", "A", "B\\C"},
        {"  A \t\\B", "A", "B"},
        {"\"Q R\"\\x", "Q R", "x"},
        {" \"Q\" ", "Q", ""},
        {"\\B", "", "B"},
        {"AB", "AB", ""},
    };
    for (const auto& t : tokens) {
        QString s = QString::fromUtf8(t.s);
        EXPECT_EQ(CutToken(s, QLatin1Char('\\')), QString::fromUtf8(t.token)) << t.s;
        EXPECT_EQ(s, QString::fromUtf8(t.rest)) << t.s;
    }
}

// Where a listing of a folder was left for a folder below it.
TEST(PathTokens, NameTowardsAFolderBelow)
{
    struct {
        const char* folder;
        const char* below;
        const char* name;
    } cases[] = {
        {"C:\\Work\\", "C:\\Work\\Sub\\", "Sub"},
        {"C:\\Work", "C:\\Work\\Sub\\Deep", "Sub"},
        {"C:\\", "C:\\Work\\", "Work"},
        {"C:", "C:\\Work", "Work"},
        {"C:\\Work\\", "C:\\Work\\", ""},     // the same folder
        {"C:\\Work\\Sub\\", "C:\\Work\\", ""}, // a folder above
        {"C:\\Work", "C:\\Workshop\\", ""},    // beside it, not below
        {"C:\\Work\\", "C:\\WORK\\Sub\\", ""},  // spelt otherwise: names are exact bytes
        {"", "C:\\Work\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameTowards(QString::fromUtf8(c.folder), QString::fromUtf8(c.below)), QString::fromUtf8(c.name))
            << c.folder << " " << c.below;
}

TEST(MaskedBitmaps, MaskFromTheLowerLeftColourAndMismatchedSizes)
{
    const QImage source = PictureOnWhite(4, 0x123456);
    TBitmapField picture;
    TBitmapField mask;
    // Pixels in the source's lower-left colour, white here, become black in the picture and white
    // in the mask. The coloured pixels keep their colour and get black in the mask.
    AssignMaskedBitmap(picture, mask, &source);
    ASSERT_TRUE(picture && mask);
    EXPECT_EQ(PmPixel(*picture, 0, 0), 0x000000u) << "transparent pixels turn black";
    EXPECT_EQ(PmPixel(*mask, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(PmPixel(*picture, 1, 1), 0x123456u);
    EXPECT_EQ(PmPixel(*mask, 1, 1), 0x000000u);
    EXPECT_EQ(PmPixel(source, 0, 0), 0xFFFFFFu) << "the caller's picture is not changed";

    QImage target = SolidPicture(8, 8, 0xFF0000);
    {
        QPainter p(&target);
        pm::TCanvas canvas(p, target.height());
        // Drawing at (2,2) leaves the target red where the mask is white and copies the picture
        // where the mask is black.
        DrawMaskedBitmap(picture, mask, canvas, 2, 2);
        // A mask of another size must throw pm::Exception with exactly this message.
        TBitmapField wrongMask = QImage(3, 4, QImage::Format_RGB32);
        try {
            DrawMaskedBitmap(picture, wrongMask, canvas, 0, 0);
            ADD_FAILURE() << "no exception";
        } catch (const pm::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("DrawMaskedBitmap: mask dimensions do not match bitmap"));
        }
    }
    EXPECT_EQ(PmPixel(target, 2, 2), 0xFF0000u) << "through the mask";
    EXPECT_EQ(PmPixel(target, 3, 3), 0x123456u);

    // A null source clears both fields.
    AssignMaskedBitmap(picture, mask, nullptr);
    EXPECT_FALSE(picture);
    EXPECT_FALSE(mask);
}

TEST_F(FileControlsTest, FolderListLinesAndValuesForANestedFolder)
{
    // .hidden and file.txt must not appear among B's lines, and deeper lies one level further
    // down.
    for (const char* d : {"A/B/x", "A/B/Y", "A/B/z", "A/B/_u", "A/B/.hidden", "A/B/x/deeper", "A/C"})
        drive.mkdir(QString::fromUtf8(d));
    drive.write(QStringLiteral("A/B/file.txt"), "f");
    auto* dirs = new TCustomDirectoryListBox(&form);
    EXPECT_EQ(dirs->objectName(), QStringLiteral("DirectoryListBox"));
    // Before any path is set, Directory is the current folder, here the root, given without a
    // trailing backslash.
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:")) << "the current folder, the root";
    dirs->SetDirectory(QStringLiteral("C:\\A\\B\\"));
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\A\\B"));
    EXPECT_EQ(dirs->Count(), 0) << "lines are read once the window exists";
    Show();
    // The path's lines come first, from the root, each carrying its index as value, followed by
    // B's subfolders, which carry 259. The current line is B's.
    const std::vector<Line> expected = {
        {"C:\\", 0}, {"A", 1}, {"B", 2}, {"x", 259}, {"Y", 259}, {"z", 259}, {"_u", 259},
    };
    EXPECT_EQ(LinesOf(*dirs), expected);
    EXPECT_EQ(dirs->ItemIndex(), 2);

    dirs->SetDirectory(QStringLiteral("C:\\"));
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:"));
    // At the root, the single subfolder line A carries 257, not 259, so a subfolder line's value
    // differs with its depth.
    const std::vector<Line> root = {{"C:\\", 0}, {"A", 257}};
    EXPECT_EQ(LinesOf(*dirs), root);
    EXPECT_EQ(dirs->ItemIndex(), 0);
}

TEST_F(FileControlsTest, OpeningLinesMovesTheFolderList)
{
    drive.mkdir(QStringLiteral("A/B/X"));
    auto* dirs = new TCustomDirectoryListBox(&form);
    dirs->resize(300, 300);
    QLabel label(&form);
    dirs->SetDirLabel(&label);
    dirs->SetDirectory(QStringLiteral("C:\\A\\B"));
    Show();
    QSignalSpy selects(dirs, &TListBox::OnItemSelect);
    QSignalSpy changes(dirs, &TCustomDirectoryListBox::OnChange);

    ASSERT_EQ(dirs->ItemText(3), QStringLiteral("X"));
    // Opening the subfolder line X moves into it, updates the label and emits OnItemSelect with
    // index 3 and OnChange once.
    OpenLine(*dirs, 3);
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\A\\B\\X"));
    EXPECT_EQ(label.text(), QStringLiteral("C:\\A\\B\\X"));
    ASSERT_EQ(selects.count(), 1);
    EXPECT_EQ(selects.at(0).at(0).toInt(), 3);
    EXPECT_EQ(changes.count(), 1);

    dirs->setFocus();
    dirs->SetItemIndex(1);
    // Return on the path line A opens that folder.
    QTest::keyClick(dirs, Qt::Key_Return);
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\A"));
    EXPECT_EQ(selects.count(), 2);

    // A path without a drive is taken from the current folder of the list's drive.
    ASSERT_EQ(os2::DosSetCurrentDir(QStringLiteral("C:\\A\\B")), os2::NO_ERROR);
    dirs->SetDirectory(QStringLiteral("X"));
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\A\\B\\X"));
}

// A screen reader reads the folder list as a tree: its lines as tree items, named as shown,
// at their levels (told in their descriptions), the path's folders open, the subfolders
// closed; the current line is the focused item while the list has the keyboard.
TEST_F(FileControlsTest, FolderListReadsAsATreeWithLevels)
{
    drive.mkdir(QStringLiteral("A/B/x"));
    drive.mkdir(QStringLiteral("A/B/Y"));
    auto* dirs = new TCustomDirectoryListBox(&form);
    dirs->resize(300, 300);
    dirs->SetDirectory(QStringLiteral("C:\\A\\B"));
    Show();
    dirs->setFocus();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(dirs);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    // Five children: the path lines C:\, A and B, then B's subfolders x and Y.
    ASSERT_EQ(tree->childCount(), 5);
    const struct {
        const char* name;
        int level;
        bool expanded;
    } lines[] = {{"C:\\", 1, true}, {"A", 2, true}, {"B", 3, true}, {"x", 4, false}, {"Y", 4, false}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(lines[i].name);
        QAccessibleInterface* item = tree->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::TreeItem);
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf8(lines[i].name));
        // "level N" in the language of the texts.
        const QStringList description = item->text(QAccessible::Description).split(u' ');
        EXPECT_EQ(description.size(), 2);
        EXPECT_EQ(description.last(), QString::number(lines[i].level));
        EXPECT_TRUE(item->state().expandable);
        EXPECT_EQ(item->state().expanded, lines[i].expanded);
        EXPECT_EQ(item->state().collapsed, !lines[i].expanded);
        EXPECT_EQ(tree->indexOfChild(item), i);
        EXPECT_EQ(item->parent(), tree);
    }
    EXPECT_EQ(tree->focusChild(), tree->child(2)) << "the line of the folder shown";
    // Right goes into the folder shown, Left back to it from a subfolder.
    QTest::keyClick(dirs, Qt::Key_Right);
    EXPECT_EQ(dirs->ItemIndex(), 3);
    QTest::keyClick(dirs, Qt::Key_Left);
    EXPECT_EQ(dirs->ItemIndex(), 2);
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\A\\B"));
    // Right on a folder of the path opens it; Left from a line of the path opens the one above.
    dirs->SetItemIndex(1);
    QTest::keyClick(dirs, Qt::Key_Left);
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:"));
    dirs->SetItemIndex(1);
    QTest::keyClick(dirs, Qt::Key_Right);
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\A"));
}

TEST_F(FileControlsTest, FolderNamesWithBlanksAndQuotesShowTrimmedAndOpenAsTheyAre)
{
    drive.mkdir(QStringLiteral(" Lead/Trail /Sub"));
    drive.mkdir(QStringLiteral("\"Q\"/In"));
    auto* dirs = new TCustomDirectoryListBox(&form);
    dirs->resize(300, 300);
    // The path is given with its blanks. The lines show Lead and Trail trimmed, while LinePath
    // keeps the blank, so opening a line uses the real name.
    dirs->SetDirectory(QStringLiteral("C:\\ Lead\\Trail "));
    Show();
    const std::vector<Line> expected = {{"C:\\", 0}, {"Lead", 1}, {"Trail", 2}, {"Sub", 259}};
    ASSERT_EQ(LinesOf(*dirs), expected);
    EXPECT_EQ(dirs->LinePath(1), QStringLiteral("C:\\ Lead"));

    OpenLine(*dirs, 3);
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\ Lead\\Trail \\Sub"));
    EXPECT_EQ(dirs->Count(), 4) << "the folder opened exists and is listed";
    OpenLine(*dirs, 2);
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\ Lead\\Trail "));
    EXPECT_EQ(dirs->ItemText(3), QStringLiteral("Sub"));

    // Quotes are dropped from the line's text, yet the opened path keeps them.
    dirs->SetDirectory(QStringLiteral("C:\\\"Q\"\\In"));
    EXPECT_EQ(dirs->ItemText(1), QStringLiteral("Q"));
    OpenLine(*dirs, 1);
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\\"Q\""));
    EXPECT_EQ(dirs->ItemText(2), QStringLiteral("In"));
}

TEST_F(FileControlsTest, FolderLinesAreAtLeast15HighAndIndentedByDepth)
{
    drive.mkdir(QStringLiteral("A/B"));
    auto* dirs = new TCustomDirectoryListBox(&form);
    dirs->SetDirectory(QStringLiteral("C:\\A"));
    // A height below 15 is raised to 15, while 22 is kept as given.
    dirs->SetItemHeight(10);
    Show();
    EXPECT_EQ(dirs->ItemRect(0).Height(), 15);
    dirs->SetItemHeight(22);
    EXPECT_EQ(dirs->ItemRect(0).Height(), 22);

    // The folder's outline (its darkest blue) starts one pixel into the picture, which
    // stands 2 pixels from the left edge plus 5 per level.
    const QRgb outline = 0x1C3F8C;
    for (int depth : {0, 1, 2}) {
        QImage line = SolidPicture(120, 20, 0xFFFFFF);
        QPainter p(&line);
        {
            pm::TCanvas canvas(p, line.height());
            // The line's value is its depth and sets the indent: at depth 2 the outline starts at
            // 2 + 5×2 + 1 = 13.
            dirs->SetItemValue(0, depth);
            dirs->DrawItem(canvas, 0, {0, 0, 119, 19}, 0);
        }
        p.end();
        int first = -1;
        // Columns are scanned left to right, and the first column holding the outline colour
        // anywhere ends the scan.
        for (int x = 0; x < line.width() && first < 0; ++x)
            for (int y = 0; y < line.height(); ++y)
                if ((line.pixel(x, y) & 0xFFFFFF) == outline) {
                    first = x;
                    break;
                }
        EXPECT_EQ(first, 2 + 5 * depth + 1) << "depth " << depth;
    }
}

TEST_F(FileControlsTest, DriveBoxListsDrivesAndAddsTheLabelOnce)
{
    AttachDriveD(drive);
    auto* dirs = new TCustomDirectoryListBox(&form);
    auto* drives = new LabelledDriveBox(&form);
    dirs->move(0, 40);
    drives->SetDirList(dirs);
    EXPECT_EQ(dirs->DriveCombo(), drives);
    // D's current folder becomes \Deep before the form is shown, so choosing D later moves the
    // folder list there.
    ASSERT_EQ(os2::DosSetCurrentDir(QStringLiteral("D:\\Deep")), os2::NO_ERROR);
    Show();
    EXPECT_EQ(drives->objectName(), QStringLiteral("DriveComboBox"));
    ASSERT_EQ(drives->count(), 3);
    EXPECT_EQ(drives->itemText(0), QStringLiteral("C:"));
    EXPECT_EQ(drives->itemText(2), QStringLiteral("Z:"));
    EXPECT_EQ(drives->currentText(), QStringLiteral("C:"));
    EXPECT_EQ(drives->Drive(), QChar(u'C'));
    QSignalSpy changes(drives, &TCustomDriveComboBox::OnChange);

    drives->setFocus();
    // Down selects D, and only now does its text gain the label.
    QTest::keyClick(drives, Qt::Key_Down);
    EXPECT_EQ(drives->currentText(), QStringLiteral("D: [DATA]"));
    EXPECT_EQ(drives->itemText(1), QStringLiteral("D: [DATA]"));
    EXPECT_EQ(drives->Drive(), QChar(u'D'));
    EXPECT_EQ(dirs->Directory(), QStringLiteral("D:\\Deep")) << "the folder list goes to D's current folder";
    EXPECT_EQ(changes.count(), 1);

    QTest::keyClick(drives, Qt::Key_Up);
    EXPECT_EQ(drives->currentText(), QStringLiteral("C:"));
    EXPECT_EQ(dirs->GetDrive(), QChar(u'C'));
    // SetDrive accepts a lower-case letter.
    drives->SetDrive(QChar(u'd'));
    EXPECT_EQ(drives->currentText(), QStringLiteral("D: [DATA]"));
    EXPECT_EQ(drives->lookUps.value(QChar(u'D')), 1) << "the label is looked up once";

    // Moving the folder list to another drive moves the box along.
    dirs->SetDirectory(QStringLiteral("C:\\"));
    EXPECT_EQ(drives->Drive(), QChar(u'C'));
    EXPECT_EQ(drives->currentText(), QStringLiteral("C:"));
}

TEST_F(FileControlsTest, DriveBoxKeepsItsDriveForALetterNoDriveHas)
{
    auto* dirs = new TCustomDirectoryListBox(&form);
    auto* drives = new TCustomDriveComboBox(&form);
    drives->SetDirList(dirs);
    Show();
    QSignalSpy changes(drives, &TCustomDriveComboBox::OnChange);
    // A letter no drive has leaves the box on C, and OnChange is still emitted once.
    drives->SetDrive(QChar(u'q'));
    EXPECT_EQ(drives->Drive(), QChar(u'C'));
    EXPECT_EQ(drives->currentText(), QStringLiteral("C:"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(dirs->GetDrive(), QChar(u'C'));
}

TEST_F(FileControlsTest, DriveAttachedLaterIsFoundNotBouncedBack)
{
    auto* dirs = new TCustomDirectoryListBox(&form);
    auto* drives = new TCustomDriveComboBox(&form);
    drives->SetDirList(dirs);
    Show();
    ASSERT_EQ(drives->count(), 2);
    // The box listed two drives when shown, and D enters the table only afterwards. Moving the
    // folder list to D must make the box find D and insert it before Z, not fall back to C.
    AttachDriveD(drive);
    dirs->SetDirectory(QStringLiteral("D:\\Deep"));
    EXPECT_EQ(dirs->Directory(), QStringLiteral("D:\\Deep"));
    EXPECT_EQ(drives->Drive(), QChar(u'D'));
    EXPECT_TRUE(drives->currentText().startsWith(QStringLiteral("D:")));
    EXPECT_EQ(drives->count(), 3);
    EXPECT_EQ(drives->itemText(2), QStringLiteral("Z:")) << "kept in letter order";
}

TEST_F(FileControlsTest, FileListMasksExcludeMasksAndFileTypes)
{
    for (const char* f : {"a.txt", "b.doc", "c.TXT", " d.doc", "e.bak", "E.BAK", ".hidden.txt"})
        drive.write(QStringLiteral("Work/") + QString::fromUtf8(f), "x");
    drive.mkdir(QStringLiteral("Work/Sub"));
    auto* files = new TCustomFilelistBox(&form);
    EXPECT_EQ(files->objectName(), QStringLiteral("FileListBox"));
    EXPECT_EQ(files->Mask(), QStringLiteral("*"));
    files->SetDirectory(QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(files->Directory(), QStringLiteral("C:\\Work"));
    Show();

    // Masks are split at ";" without trimming, so "*.txt; *.doc" looks for names starting with a
    // blank and finds only " d.doc" among the doc files. Matching ignores case, a name matched by
    // two masks appears twice, folders appear in brackets, an exclude mask of "*.*" removes every
    // entry, folders included, and an empty mask lists every normal file.
    struct Case {
        const char* mask;
        const char* exclude;
        TFileType type;
        QStringList expected;
    } cases[] = {
        {"*.txt;*.doc", "", ftNormal, {" d.doc", "a.txt", "b.doc", "c.TXT"}},
        {"*.txt; *.doc", "", ftNormal, {" d.doc", "a.txt", "c.TXT"}},
        {"*.txt;a*", "", ftNormal, {"a.txt", "a.txt", "c.TXT"}},
        {"*", "e.bak", ftNormal, {" d.doc", "a.txt", "b.doc", "c.TXT"}},
        {"*", "*.bak;*.doc", ftNormal, {"a.txt", "c.TXT"}},
        {"*.txt", "", ftNormal | ftHidden, {".hidden.txt", "a.txt", "c.TXT"}},
        {"*.txt;S*;.*", "", ftNormal | ftDirectory, {"[..]", "[.]", "[Sub]", "a.txt", "c.TXT"}},
        {"*", "*.*", ftNormal | ftDirectory, {}},
        {"S*", "", ftNormal | ftDirectory, {"[Sub]"}},
        {"", "", ftNormal, {" d.doc", "a.txt", "b.doc", "c.TXT", "E.BAK", "e.bak"}},
    };
    for (const Case& c : cases) {
        files->SetMask(QString::fromUtf8(c.mask));
        files->SetExcludeMask(QString::fromUtf8(c.exclude));
        files->SetFileType(c.type);
        QStringList got = TextsOf(*files);
        EXPECT_EQ(got, c.expected) << c.mask << " / " << c.exclude;
    }
}

TEST_F(FileControlsTest, FileListFollowsTheFolderListAndShowsTheCurrentEntry)
{
    drive.write(QStringLiteral("Work/a.txt"), "x");
    drive.mkdir(QStringLiteral("Work/Sub"));
    auto* dirs = new TCustomDirectoryListBox(&form);
    auto* files = new TCustomFilelistBox(&form);
    auto* edit = new QLineEdit(&form);
    files->move(0, 150);
    edit->move(0, 350);
    dirs->SetFileList(files);
    EXPECT_EQ(files->FolderList(), dirs);
    files->SetFileType(ftNormal | ftDirectory);
    files->SetFileEdit(edit);
    dirs->SetDirectory(QStringLiteral("C:\\Work"));
    EXPECT_EQ(files->Directory(), QStringLiteral("C:\\Work"));
    // With no current entry, the edit shows the mask.
    EXPECT_EQ(edit->text(), QStringLiteral("*")) << "no current entry: the mask";
    Show();
    ASSERT_EQ(TextsOf(*files), QStringList({"[..]", "[.]", "[Sub]", "a.txt"}));

    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, LineCentre(*files, 3));
    EXPECT_EQ(files->GetFileName(), QStringLiteral("C:\\Work\\a.txt"));
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Work\\a.txt"));
    // Clicking a line writes its full path into the edit, selected whole. A folder line gives its
    // text in brackets.
    EXPECT_EQ(edit->selectedText(), edit->text());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, LineCentre(*files, 2));
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Work\\[Sub]"));

    // The same folder in other letters refills the file list without moving the folder list.
    QSignalSpy folderChanges(dirs, &TCustomDirectoryListBox::OnChange);
    files->SetDirectory(QStringLiteral("c:\\WORK"));
    EXPECT_EQ(files->Directory(), QStringLiteral("c:\\WORK"));
    EXPECT_EQ(files->Count(), 4);
    EXPECT_EQ(folderChanges.count(), 0);
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\Work"));

    // Another folder moves the folder list, and opening a folder line moves the file list.
    files->SetDirectory(QStringLiteral("C:\\Work\\Sub"));
    EXPECT_EQ(dirs->Directory(), QStringLiteral("C:\\Work\\Sub"));
    dirs->SetDirectory(QStringLiteral("C:\\"));
    EXPECT_EQ(files->Directory(), QStringLiteral("C:"));
    EXPECT_TRUE(TextsOf(*files).contains(QStringLiteral("[Work]")));

    // A destroyed edit or file list is forgotten.
    delete edit;
    EXPECT_EQ(files->FileEdit(), nullptr);
    files->SetMask(QStringLiteral("*.txt"));
    delete files;
    EXPECT_EQ(dirs->FileList(), nullptr);
    // Setting the folder after the file list is deleted must not reach the deleted list.
    dirs->SetDirectory(QStringLiteral("C:\\Work"));
}
