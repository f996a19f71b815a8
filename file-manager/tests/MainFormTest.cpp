#include "file-manager/MainForm.h"
#include "file-manager/OpenWithDialog.h"

#include "file-manager/StatusBar.h"
#include "file-manager/components/HintWindow.h"
#include "file-manager/tests/ShortcutFileText.h"

#include "controls/CustomFileControls.h"
#include "controls/ListBox.h"
#include "controls/XplorBtn.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysValues.h"
#include "platform/testing/TempDrive.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace brenvik;
using qor::testing::TempDrive;

namespace {

// A drive with the program's own files below C:\prog (associations: the six fixed entries
// and .txt and .jpg, with pictures for some), the settings folder, and C:\Work to list.
struct Drive : TempDrive {
    Drive()
    {
        mkdir(QStringLiteral("qor/QORConf"));
        QByteArray table = "//test associations\r\n//file extension, program, pictogram\r\n";
        for (const char* role : {"folder", "hdd", "fdd", "cdrom", "unknown", "program"})
            table += QByteArray("/\\") + role + "\r\nTYPE\r\n" + role + ".ico\r\n\r\n";
        table += ".txt\r\neditor\r\ntext.ico\r\n\r\n.jpg\r\nxdg-open\r\nmissing.ico\r\n\r\n";
        write(QStringLiteral("prog/QORConf/Associations.cfg"), table);
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        mkdir(QStringLiteral("prog/Bitmaps/Default_theme/FileTypes"));
        for (const char* icon : {"folder.ico", "unknown.ico", "text.ico"})
            picture.save(host(QStringLiteral("prog/Bitmaps/Default_theme/FileTypes/") + QLatin1String(icon)), "ICO");

        for (const char* folder : {"Work/beta", "Work/Alpha", "Work/alpha2", "Work/.secret", "Other/inner"})
            mkdir(QLatin1String(folder));
        write(QStringLiteral("Work/notes.txt"), QByteArray(5000, 'n'));
        write(QStringLiteral("Work/photo.JPG"), "jpeg");
        write(QStringLiteral("Work/other.jpg"), "jpeg");
        write(QStringLiteral("Work/readme"), "read me");
        write(QStringLiteral("Work/.hidden.txt"), "h");
        write(QStringLiteral("Other/only.txt"), "o");
    }
    void cfg(const QByteArray& lines) const { write(QStringLiteral("qor/QORConf/brenvik.cfg"), lines); }
    QByteArray cfg() const { return read(QStringLiteral("qor/QORConf/brenvik.cfg")); }
};

// brenvik.cfg with every part shown.
const QByteArray allShown = "ShowInfoPanel=1\r\nShowStatus=1\r\nShowButtons=1\r\n";

struct Window {
    explicit Window(const QStringList& arguments = {QStringLiteral("C:\\Work")})
        : form(std::make_unique<TMainForm>(QStringLiteral("C:\\prog\\"), arguments))
    {
    }
    TMainForm& show()
    {
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->FirstListingWaits(); }));
        return *form;
    }

    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < form->vFiles->GetCount(); ++i)
            out << form->vFiles->GetItem(i)->Text;
        return out;
    }
    int indexOf(const QString& text) const { return int(texts().indexOf(text)); }
    // Presses the left button on an item, as a user selects it.
    void press(const QString& text) const
    {
        TListViewNode* n = form->vFiles->GetItem(indexOf(text));
        const pm::TRect r = n->GetRecordRect();
        const QPoint at = pm::QtPoint(form->vFiles, pm::TPoint{(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2})
            - form->vFiles->viewport()->geometry().topLeft();
        QTest::mouseClick(form->vFiles->viewport(), Qt::LeftButton, {}, at);
    }
    QString panel(int i) const { return form->ToolBar1->PanelText(i); }

    std::unique_ptr<TMainForm> form;
};

} // namespace

// The start folder from the command line is listed: folders sorted without regard to case,
// then the files; the caption, the path field and the status texts follow the folder.
TEST(MainForm, ListsTheStartFolder)
{
    Drive drive;
    drive.cfg(allShown);
    Window w;
    TMainForm& f = w.show();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(f.edPath->text(), QStringLiteral("C:\\Work\\"));
    const QStringList texts = w.texts();
    ASSERT_EQ(texts.size(), 7);
    EXPECT_EQ(texts.mid(0, 3), (QStringList{"Alpha", "alpha2", "beta"}));
    EXPECT_EQ(QSet<QString>(texts.begin() + 3, texts.end()),
              (QSet<QString>{"notes.txt", "photo.JPG", "other.jpg", "readme"}));
    EXPECT_EQ(w.panel(2), QStringLiteral("7об."));
    EXPECT_TRUE(w.panel(3).startsWith(QStringLiteral("доступно ")));
    EXPECT_FALSE(f.LoadListProgress->isVisible());

    // Pictures by association: folders the first entry's, .txt its own, a missing picture
    // none, anything else the unknown type's.
    ASSERT_EQ(f.AssocIcons.size(), 8);
    EXPECT_NE(f.AssocIcons[assocFolder], pm::NULLHANDLE);
    EXPECT_EQ(f.AssocIcons[7], pm::NULLHANDLE);
    auto icon = [&](const char* text) { return f.vFiles->GetItem(w.indexOf(QLatin1String(text)))->Icon; };
    EXPECT_EQ(icon("beta"), f.AssocIcons[assocFolder]);
    EXPECT_EQ(icon("notes.txt"), f.AssocIcons[6]);
    EXPECT_EQ(icon("readme"), f.AssocIcons[assocUnknown]);
    EXPECT_EQ(icon("photo.JPG"), pm::NULLHANDLE);
    EXPECT_EQ(f.vFiles->GetItem(w.indexOf(QStringLiteral("notes.txt")))->Value, 5000);

    // Selecting an item shows its size.
    w.press(QStringLiteral("notes.txt"));
    EXPECT_EQ(w.panel(1), QStringLiteral("4 КБ"));
    EXPECT_EQ(f.PreviewItemName, QStringLiteral("C:\\Work\\notes.txt"));
    // Moving the cursor with a key does too.
    QApplication::setActiveWindow(&f);
    f.vFiles->setFocus();
    QTest::keyClick(f.vFiles, Qt::Key_Home);
    EXPECT_EQ(w.panel(1), QStringLiteral("0 Байт"));
    EXPECT_EQ(f.PreviewItemName, QStringLiteral("C:\\Work\\Alpha"));
}

// Files without an extension are read as possible shortcuts while the items are added: each
// shortcut shows its type's picture, one of a type no picture stands for leaves the list
// (counted all the same), and a name that drew like it shows as itself.
TEST(MainForm, ShortcutsShowTheirTypesPictures)
{
    Drive drive;
    drive.cfg(allShown);
    using brenvik::testing::ShortcutFileText;
    const QString cyrillic = QStringLiteral("c\u0430t"); // draws as "cat"
    drive.write(QStringLiteral("Work/Tool"), ShortcutFileText("APP"));
    drive.write(QStringLiteral("Work/Docs"), ShortcutFileText("FOLDER"));
    drive.write(QStringLiteral("Work/cat"), ShortcutFileText("PRINTER"));
    drive.write(QStringLiteral("Work/") + cyrillic, "a plain text");
    Window w;
    TMainForm& f = w.show();
    const QStringList texts = w.texts();
    EXPECT_FALSE(texts.contains(QStringLiteral("cat")));
    for (const QString& shown : {QStringLiteral("Tool"), QStringLiteral("Docs"), cyrillic, QStringLiteral("readme")})
        EXPECT_TRUE(texts.contains(shown)) << shown.toStdString();
    EXPECT_EQ(w.panel(2), QStringLiteral("11об."));
    auto icon = [&](const QString& text) { return f.vFiles->GetItem(w.indexOf(text))->Icon; };
    EXPECT_EQ(icon(QStringLiteral("Tool")), f.AssocIcons[assocProgram]);
    EXPECT_EQ(icon(QStringLiteral("Docs")), f.AssocIcons[assocFolder]);
    EXPECT_EQ(icon(cyrillic), f.AssocIcons[assocUnknown]);
    EXPECT_FALSE(f.HasTwin(cyrillic));
    EXPECT_FALSE(f.vFiles->GetItem(w.indexOf(cyrillic))->GetCaption().contains(u'\\'));
}

namespace {

// The number of items a widget held at its first paint.
class FirstPaintCount : public QObject {
public:
    FirstPaintCount(QWidget* watched, std::function<int()> count) : m_count(std::move(count))
    {
        watched->installEventFilter(this);
    }
    int atFirstPaint = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && atFirstPaint < 0)
            atFirstPaint = m_count();
        return false;
    }

private:
    std::function<int()> m_count;
};

} // namespace

// The window shows itself before its folder is listed: at first it names the folder and
// lists nothing, and is painted so; the listing follows the first paint, once, whatever
// asked for one meanwhile.
TEST(MainForm, TheWindowIsPaintedBeforeTheFolderIsListed)
{
    Drive drive;
    drive.cfg(allShown);
    Window w;
    TMainForm& f = *w.form;
    const FirstPaintCount paint(f.vFiles->viewport(), [&] { return f.vFiles->GetCount(); });
    f.show();
    EXPECT_TRUE(f.FirstListingWaits());
    EXPECT_EQ(f.vFiles->GetCount(), 0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(f.edPath->text(), QStringLiteral("C:\\Work\\"));
    f.bRefreshOnClick();
    EXPECT_EQ(f.vFiles->GetCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.FirstListingWaits(); }));
    EXPECT_EQ(paint.atFirstPaint, 0);
    EXPECT_EQ(w.texts().size(), 7);
    EXPECT_EQ(f.Dirs->Directory(), QStringLiteral("C:\\Work"));
    EXPECT_EQ(f.Dirs->Count(), 2 + 3); // the root, Work and its three folders (.secret is hidden)
}

// What the first frame does not show (the description and preview boxes, the open-with
// dialog, a button's picture under the pointer, the file-type pictures) is made after it,
// before the first listing, and once; the boxes lie under the tree as when made with the
// window.
TEST(MainForm, PartsNotShownAtFirstAreMadeAfterTheFirstPaintOnce)
{
    Drive drive;
    drive.cfg(allShown);
    QImage hover(20, 20, QImage::Format_RGB32);
    hover.fill(Qt::red);
    drive.mkdir(QStringLiteral("prog/Bitmaps/Default_theme/Brenvik"));
    ASSERT_TRUE(hover.save(drive.host(QStringLiteral("prog/Bitmaps/Default_theme/Brenvik/backward2.bmp")), "BMP"));
    Window w;
    TMainForm& f = *w.form;
    f.show();
    ASSERT_TRUE(f.FirstListingWaits());
    EXPECT_EQ(f.InfoLabel, nullptr);
    EXPECT_EQ(f.InfoScroll, nullptr);
    EXPECT_EQ(f.l_case, nullptr);
    EXPECT_FALSE(f.bBack->HasGlyphUp());
    EXPECT_TRUE(f.AssocIcons.isEmpty());
    EXPECT_TRUE(f.findChildren<TTypesForm*>().isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.FirstListingWaits(); }));
    f.bRefreshOnClick();
    ASSERT_NE(f.InfoLabel, nullptr);
    ASSERT_NE(f.InfoScroll, nullptr);
    EXPECT_EQ(f.InfoPanel->findChildren<QPlainTextEdit*>().size(), 1);
    ASSERT_NE(f.l_case, nullptr);
    EXPECT_FALSE(f.l_case->isVisible());
    EXPECT_EQ(f.InfoPanel->findChildren<qor::TListBox*>(QStringLiteral("l_case")).size(), 1);
    EXPECT_EQ(f.findChildren<TTypesForm*>().size(), 1);
    EXPECT_EQ(f.AssocIcons.size(), 8);
    ASSERT_TRUE(f.bBack->HasGlyphUp());
    EXPECT_EQ(f.bBack->GetGlyphUp().pixel(5, 5), qRgb(255, 0, 0));
    const QObjectList order = f.InfoPanel->children();
    const auto place = [&](QObject* part) { return order.indexOf(part); };
    EXPECT_LT(place(f.Image1), place(f.InfoLabel));
    EXPECT_LT(place(f.InfoLabel), place(f.InfoScroll));
    EXPECT_LT(place(f.InfoScroll), place(f.Dirs));
    EXPECT_LT(place(f.Drives), place(f.l_case));
    EXPECT_LT(place(f.l_case), place(f.Bevel4));
}

// The menu bar's menus hold the same items in the same order whether one is opened before the
// window's first frame or after it.
TEST(MainForm, MenusOpenedBeforeTheFirstFrameHoldTheirItems)
{
    Drive drive;
    drive.cfg(allShown);
    const auto names = [](QMenu* menu) {
        QStringList out;
        for (const QAction* item : menu->actions())
            out << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        return out;
    };
    const auto menus = [](const TMainForm& f) {
        return std::vector<QMenu*>{f.mFile, f.mEdit, f.mView, f.mGoto, f.mQuickRun, f.mBookmarks, f.mHelp};
    };
    std::vector<QStringList> opened;
    {
        Window early;
        for (QMenu* menu : menus(*early.form)) {
            menu->popup(QPoint(0, 0));
            opened.push_back(names(menu));
            menu->hide();
        }
        // A submenu opened from its menu holds its items too.
        EXPECT_EQ(names(early.form->mPresent), (QStringList{"mIcons", "mFlow", "mTile", "mSmallIcons", "mAsText"}));
    }
    Window shown;
    TMainForm& f = shown.show();
    for (size_t i = 0; i < opened.size(); ++i) {
        SCOPED_TRACE(menus(f)[i]->objectName().toStdString());
        EXPECT_GE(opened[i].size(), 3);
        EXPECT_EQ(opened[i], names(menus(f)[i]));
    }
}

// The case list is made by the first command that uses it, also before the first paint,
// in the tree's place; the first paint makes no second one.
TEST(MainForm, CaseCommandsBeforeTheFirstPaint)
{
    Drive drive;
    drive.cfg(allShown);
    Window w;
    TMainForm& f = *w.form;
    f.mVCaseShowOnClick();
    EXPECT_TRUE(f.mVCaseShow->isChecked());
    ASSERT_NE(f.l_case, nullptr);
    EXPECT_TRUE(f.CaseEntries().isEmpty());
    f.bDeleteOnClick(); // nothing listed, nothing in the case: nothing to delete
    qor::TListBox* const made = f.l_case;
    w.show();
    EXPECT_EQ(f.l_case, made);
    EXPECT_TRUE(f.l_case->isVisible());
    EXPECT_EQ(f.l_case->geometry(), f.Dirs->geometry());
    EXPECT_EQ(f.InfoPanel->findChildren<qor::TListBox*>(QStringLiteral("l_case")).size(), 1);
}

TEST(MainForm, WithoutArgumentsListsDriveC)
{
    Drive drive;
    Window w{QStringList()};
    TMainForm& f = w.show();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("c:\\"));
    EXPECT_TRUE(w.texts().contains(QStringLiteral("Work")));
    EXPECT_EQ(f.Dirs->Directory().toUpper(), QStringLiteral("C:"));
    EXPECT_EQ(f.Drives->Drive().toUpper(), u'C');
}

// A folder typed into the path field is listed with "\" added when Enter is pressed there;
// one that cannot be read leaves no texts of the folder before; an empty field changes
// nothing.
TEST(MainForm, GoListsTheTypedFolder)
{
    Drive drive;
    Window w;
    TMainForm& f = w.show();
    f.edPath->setFocus();
    f.edPath->setText(QStringLiteral("C:\\Other"));
    QTest::keyClick(f.edPath, Qt::Key_Return);
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Other\\"));
    EXPECT_EQ(w.texts(), (QStringList{"inner", "only.txt"}));
    EXPECT_EQ(w.panel(2), QStringLiteral("2об."));

    f.edPath->setText(QStringLiteral("C:\\Missing"));
    QTest::keyClick(f.edPath, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Missing\\"));
    EXPECT_EQ(f.vFiles->GetCount(), 0);
    EXPECT_EQ(w.panel(2), QStringLiteral("0об."));
    EXPECT_EQ(f.edPath->text(), QStringLiteral("C:\\Missing\\"));

    // A filter that matches no file still sets the texts.
    f.edPath->setText(QStringLiteral("C:\\Work\\"));
    QTest::keyClick(f.edPath, Qt::Key_Return);
    f.FileMask = QStringLiteral("*.none");
    f.LoadList();
    EXPECT_EQ(w.panel(2), QStringLiteral("3об."));

    f.edPath->setText(QString());
    QTest::keyClick(f.edPath, Qt::Key_Return);
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(f.edPath->text(), QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(f.vFiles->GetCount(), 3);
}

// Accelerators act from anywhere in the window; the path field keeps the keys it edits
// with and takes Enter as Go.
TEST(MainForm, KeysInThePathFieldAndElsewhere)
{
    Drive drive;
    Window w;
    TMainForm& f = w.show();
    QApplication::setActiveWindow(&f);
    // Commands whose work comes later are enabled here to see whether their keys reach them.
    struct Counted {
        QAction* item;
        QKeySequence key;
        int runs = 0;
    };
    Counted counted[] = {
        {f.mGoUp, Qt::Key_Backspace},       {f.mCopy2, Qt::CTRL | Qt::Key_C},
        // Pasted before all is added: a case of the listed folder's items is refused.
        {f.mVCasePasteInCurrent, Qt::CTRL | Qt::Key_V}, {f.mVCaseAddAll, Qt::CTRL | Qt::Key_A},
        {f.mMove2, Qt::CTRL | Qt::Key_X},   {f.mGoBack, Qt::SHIFT | Qt::Key_Left},
        {f.mGoForv, Qt::SHIFT | Qt::Key_Right}, {f.mOpen2, Qt::Key_Return},
    };
    for (Counted& c : counted) {
        c.item->setEnabled(true);
        QObject::connect(c.item, &QAction::triggered, [&c] { ++c.runs; });
    }

    f.edPath->setFocus();
    f.edPath->setText(QStringLiteral("C:\\Other"));
    f.edPath->end(false);
    QTest::keyClick(f.edPath, Qt::Key_Backspace);             // "C:\Othe"
    QTest::keySequence(f.edPath, QKeySequence::SelectAll);    // Ctrl+A
    QTest::keySequence(f.edPath, QKeySequence::Copy);         // Ctrl+C
    QTest::keySequence(f.edPath, QKeySequence::Cut);          // Ctrl+X: ""
    EXPECT_EQ(f.edPath->text(), QString());
    QTest::keySequence(f.edPath, QKeySequence::Paste);        // Ctrl+V: "C:\Othe"
    QTest::keyClick(f.edPath, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(f.edPath->selectedText(), QStringLiteral("e"));
    QTest::keyClick(f.edPath, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(f.edPath, Qt::Key_Space);
    EXPECT_EQ(f.edPath->text(), QStringLiteral("C:\\Othe "));
    QTest::keyClick(f.edPath, Qt::Key_Backspace);
    QTest::keyClick(f.edPath, Qt::Key_Return);
    for (const Counted& c : counted)
        EXPECT_EQ(c.runs, 0) << c.item->objectName().toStdString();
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Othe\\"));
    EXPECT_EQ(f.edPath->text(), QStringLiteral("C:\\Othe\\"));
    // Ctrl+H is no key of the field: it acts there too.
    QTest::keyClick(f.edPath, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(f.mShowHidden->isChecked());

    f.vFiles->setFocus();
    for (const Counted& c : counted)
        QTest::keySequence(f.vFiles, c.key);
    for (const Counted& c : counted)
        EXPECT_EQ(c.runs, 1) << c.item->objectName().toStdString();
}

// Ctrl+H lists the hidden entries too, and again hides them.
TEST(MainForm, HiddenEntriesAndTheFilter)
{
    Drive drive;
    Window w;
    TMainForm& f = w.show();
    QApplication::setActiveWindow(&f);
    f.vFiles->setFocus();
    QTest::keyClick(f.vFiles, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(f.mShowHidden->isChecked());
    EXPECT_TRUE(w.texts().contains(QStringLiteral(".secret")));
    EXPECT_TRUE(w.texts().contains(QStringLiteral(".hidden.txt")));
    EXPECT_EQ(w.panel(2), QStringLiteral("9об."));
    QTest::keyClick(f.vFiles, Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(f.mShowHidden->isChecked());
    EXPECT_EQ(w.texts().size(), 7);

    // The filter by the selected item's extension, in lower case; folders stay.
    w.press(QStringLiteral("photo.JPG"));
    f.mFilter->trigger();
    EXPECT_TRUE(f.mFilter->isChecked());
    EXPECT_EQ(f.FileMask, QStringLiteral("*.jpg"));
    const QStringList filtered = w.texts();
    EXPECT_EQ(QSet<QString>(filtered.begin(), filtered.end()),
              (QSet<QString>{"Alpha", "alpha2", "beta", "photo.JPG", "other.jpg"}));
    f.mFilter->trigger();
    EXPECT_FALSE(f.mFilter->isChecked());
    EXPECT_EQ(f.FileMask, QStringLiteral("*.*"));
    EXPECT_EQ(w.texts().size(), 7);
}

// The five views set the list's pictures, font and arrangement; zooming changes the
// pictures by half the icon size; choosing the view already chosen changes nothing.
TEST(MainForm, ViewsAndZoom)
{
    Drive drive;
    pm::WinSetSysValue(pm::SV_CXICON, 32);
    Window w;
    TMainForm& f = w.show();
    EXPECT_TRUE(f.mIcons->isChecked());
    EXPECT_EQ(f.vFiles->QueryCnrInfo().flWindowAttr, pm::CV_ICON | pm::CA_DRAWICON);

    const struct {
        QAction* item;
        int side;
        const char* face;
        uint32_t attributes;
    } views[] = {
        {f.mFlow, 32, "WarpSans", pm::CV_NAME | pm::CV_FLOW},
        {f.mTile, 32, "Courier", pm::CV_ICON},
        {f.mSmallIcons, 16, "WarpSans", pm::CV_NAME | pm::CV_FLOW},
        {f.mAsText, 32, "WarpSans", pm::CV_TEXT | pm::CV_FLOW},
        {f.mIcons, 32, "WarpSans", pm::CV_ICON},
    };
    for (const auto& v : views) {
        v.item->trigger();
        SCOPED_TRACE(v.item->objectName().toStdString());
        for (QAction* mode : {f.mIcons, f.mFlow, f.mTile, f.mSmallIcons, f.mAsText})
            EXPECT_EQ(mode->isChecked(), mode == v.item);
        EXPECT_EQ(f.vFiles->BitmapSize, QSize(v.side, v.side));
        EXPECT_EQ(f.vFiles->QueryCnrInfo().flWindowAttr, v.attributes | pm::CA_DRAWICON);
        EXPECT_EQ(f.vFiles->QueryCnrInfo().slBitmapOrIcon, QSize(v.side, v.side));
        const QFont font = pm::PmFont(QLatin1String(v.face), v.item == f.mTile ? 8 : 9);
        EXPECT_EQ(f.vFiles->font().family(), font.family());
        EXPECT_EQ(f.vFiles->font().pointSize(), font.pointSize());
    }

    // The tile view centres captions; choosing it lists the folder again.
    drive.write(QStringLiteral("Work/new.txt"), "n");
    f.mTile->trigger();
    EXPECT_EQ(f.vFiles->GetItem(0)->GetCaption(), QString(6, u' ') + QStringLiteral("Alpha") + QString(7, u' '));
    EXPECT_EQ(f.vFiles->GetCount(), 8);
    drive.write(QStringLiteral("Work/newer.txt"), "n");
    f.mTile->trigger(); // already chosen: not listed again
    EXPECT_TRUE(f.mTile->isChecked());
    EXPECT_EQ(f.vFiles->GetCount(), 8);

    f.mZoomPlus->trigger();
    f.mZoomPlus->trigger();
    EXPECT_EQ(f.vFiles->BitmapSize, QSize(64, 64));
    EXPECT_EQ(f.vFiles->GetCount(), 9);
    for (int i = 0; i < 5; ++i)
        f.mZoomMinus->trigger();
    EXPECT_EQ(f.vFiles->BitmapSize, QSize(16, 16)); // never below one step
    // Zooming in the small-icons view arranges icons; the check stays.
    f.mSmallIcons->trigger();
    f.mZoomPlus->trigger();
    EXPECT_EQ(f.vFiles->BitmapSize, QSize(32, 32));
    EXPECT_EQ(f.vFiles->QueryCnrInfo().flWindowAttr, pm::CV_ICON | pm::CA_DRAWICON);
    EXPECT_TRUE(f.mSmallIcons->isChecked());
    f.mFlow->trigger();
    EXPECT_EQ(f.vFiles->BitmapSize, QSize(32, 32));
    pm::ResetSysValues();
}

// The saved view is restored at first show; closing writes the view and the panels'
// switches, and carries the rest over.
TEST(MainForm, SettingsFileAtStartAndClose)
{
    Drive drive;
    drive.cfg("ViewType=3\r\nShowInfoPanel=1\r\nShowStatus=0\r\nWaitForPreview=0\r\nTextUtil=editor\r\n");
    {
        Window w;
        TMainForm& f = w.show();
        EXPECT_TRUE(f.mFlow->isChecked());
        EXPECT_EQ(f.vFiles->QueryCnrInfo().flWindowAttr, pm::CV_NAME | pm::CV_FLOW | pm::CA_DRAWICON);
        EXPECT_TRUE(f.mInfoPanel->isChecked());
        EXPECT_FALSE(f.mStatus->isChecked());
        EXPECT_FALSE(f.mButtons->isChecked());
        EXPECT_EQ(f.ToolBar3->height(), 0);
        EXPECT_EQ(f.ToolBar2->height(), 0);
        EXPECT_EQ(f.TextUtil, QStringLiteral("editor"));
        f.mSmallIcons->trigger();
        f.mButtons->trigger();
        EXPECT_EQ(f.ToolBar2->height(), f.bBack->height());
        EXPECT_TRUE(f.close());
    }
    const QByteArray written = drive.cfg();
    for (const char* line : {"\r\nViewType=2\r\n", "\r\nShowInfoPanel=1\r\n", "\r\nShowStatus=0\r\n",
                             "\r\nShowButtons=1\r\n", "\r\nWaitForPreview=0\r\n", "\r\nTextUtil=editor\r\n",
                             "\r\nTheme=Default_theme\r\n", "\r\nShowButtonsText=0\r\n"})
        EXPECT_TRUE(written.contains(line)) << line;

    // Without a settings file the three parts are hidden at start; icons stay the view.
    QFile::remove(drive.host(QStringLiteral("qor/QORConf/brenvik.cfg")));
    Window w;
    TMainForm& f = w.show();
    EXPECT_FALSE(f.mInfoPanel->isChecked() || f.mStatus->isChecked() || f.mButtons->isChecked());
    EXPECT_EQ(f.InfoPanel->width(), 0);
    EXPECT_EQ(f.vFiles->width(), f.width());
    EXPECT_TRUE(f.mIcons->isChecked());
    EXPECT_TRUE(f.close());
    for (const char* line : {"\r\nViewType=0\r\n", "\r\nShowInfoPanel=0\r\n", "\r\nShowButtons=0\r\n"})
        EXPECT_TRUE(drive.cfg().contains(line)) << line;
}

// The information panel gives way below a client width of 451; the panel's upper part is
// the logo's or, with a description or preview, taller.
TEST(MainForm, LayoutAt450And451)
{
    Drive drive;
    drive.cfg(allShown);
    Window w;
    TMainForm& f = w.show();
    auto resize = [&](int width) {
        f.resize(width, 400);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.width() == width; }));
    };
    resize(450);
    EXPECT_EQ(f.InfoPanel->width(), 0);
    EXPECT_EQ(f.vFiles->width(), 450);
    EXPECT_TRUE(f.mInfoPanel->isChecked());
    resize(451);
    EXPECT_EQ(f.InfoPanel->width(), 230);
    EXPECT_EQ(f.vFiles->width(), 221);
    EXPECT_EQ(f.InfoPanel->x(), 221);
    EXPECT_EQ(f.vFiles->y() + f.vFiles->height(), f.ToolBar3->y());
    EXPECT_EQ(f.Dirs->y(), 102);
    EXPECT_EQ(f.Drives->y(), 85);
    EXPECT_EQ(f.Dirs->height(), f.InfoPanel->height() - 102);
    EXPECT_EQ(f.l_case->geometry(), f.Dirs->geometry());
    f.DescriptionFile = QStringLiteral("C:\\Work\\descript.ion");
    f.MainFormOnResize();
    EXPECT_EQ(f.Dirs->y(), 207);
    EXPECT_EQ(f.Drives->y(), 190);
    EXPECT_EQ(f.l_case->geometry(), f.Dirs->geometry());

    f.mInfoPanel->trigger();
    EXPECT_EQ(f.InfoPanel->width(), 0);
    resize(800);
    EXPECT_EQ(f.InfoPanel->width(), 0);
    EXPECT_EQ(f.vFiles->width(), 800);
    f.mInfoPanel->trigger();
    EXPECT_EQ(f.InfoPanel->width(), 230);
    EXPECT_EQ(f.vFiles->width(), 570);
}

// The tool bar: twelve buttons of 36 pixels in three groups, their hints; every command
// exists, the later ones disabled; captions as built in, or from the language file.
TEST(MainForm, ToolBarMenusAndCaptions)
{
    Drive drive;
    drive.cfg(allShown);
    Window w;
    TMainForm& f = w.show();
    EXPECT_EQ(f.ToolBar2->height(), 40);
    const int lefts[] = {2, 40, 78, 116, 160, 198, 236, 274, 318, 356, 394, 432};
    const auto buttons = f.ToolButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(pm::Left(buttons[i]), lefts[i]) << i;
        EXPECT_EQ(buttons[i]->width(), 36);
        EXPECT_EQ(pm::Bottom(buttons[i]), 2);
    }
    EXPECT_EQ(pm::Left(f.Bevel1), 154);
    EXPECT_EQ(pm::Left(f.Bevel2), 312);
    EXPECT_EQ(f.bCopy->toolTip(), QStringLiteral("Копировать..."));
    EXPECT_EQ(f.bNewWindow->toolTip(), QStringLiteral("Новое окно"));
    EXPECT_TRUE(f.bRefresh->isEnabled());
    EXPECT_TRUE(f.bCopy->isEnabled());
    EXPECT_EQ(ApplicationHintPause(), 0);

    // Built-in captions, the Latin letters where they stand.
    EXPECT_EQ(f.mCopy2->text(), pm::MenuText(QStringLiteral("Копиpовать...\\tCtrl+C")));
    EXPECT_EQ(f.mText->text(), QStringLiteral("Tекст.txt"));
    EXPECT_EQ(f.mOpenWith->title(), QStringLiteral("Открыть c"));
    EXPECT_EQ(f.mVCase->title(), QStringLiteral("\"Кейс\""));
    EXPECT_EQ(f.mIPF->text(), QStringLiteral("IPF help"));
    // The Convert menu offers the kinds the converter writes, no other.
    QStringList kinds;
    for (const QAction* item : f.mConvertImage->actions())
        kinds << item->text();
    EXPECT_EQ(kinds, (QStringList{"BMP", "JPEG", "GIF", "PCX", "TIF", "TGA", "XBM"}));
    EXPECT_EQ(f.mRefresh->text(), QStringLiteral("Обновить\\F5"));
    EXPECT_TRUE(f.mShowHidden->isEnabled());
    EXPECT_TRUE(f.mGoUp->isEnabled());

    // With a language file: menuVCaseClear serves three items; mAsText's key.
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "menuVCaseClear=Clear\r\nmenuAsDavora=Text only\\tCtrl+5\r\nmenuFile=~File\r\nBackwardButton=Back\r\n");
    Window english;
    TMainForm& e = english.show();
    for (QAction* item : {e.mVCaseClear, e.mQuickRunClear, e.mBookmarksClear})
        EXPECT_EQ(item->text(), QStringLiteral("Clear"));
    EXPECT_EQ(e.mAsText->text(), QStringLiteral("Text only\tCtrl+5"));
    EXPECT_EQ(e.mFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(e.bBack->toolTip(), QStringLiteral("Back"));
    EXPECT_EQ(e.mIPF2->text(), QStringLiteral("IPF help"));
}

// The first frame shows the bar's titles alone, but a menu that opens before it shows its
// items in the chosen language all the same, and the buttons' hints come with them; the
// accelerators act once the window is shown.
TEST(MainForm, MenusOpenedBeforeTheFirstFrameAreWhole)
{
    Drive drive;
    drive.write(QStringLiteral("qor/Languages/en_en.nls"),
                "menuVCaseClear=Clear\r\nmenuBookmarks=~Bookmarks\r\nBackwardButton=Back\r\n");
    Window early;
    TMainForm& f = *early.form;
    EXPECT_EQ(f.mBookmarks->title(), QStringLiteral("&Bookmarks"));
    emit f.mBookmarks->aboutToShow();
    EXPECT_EQ(f.mBookmarksClear->text(), QStringLiteral("Clear"));
    EXPECT_EQ(f.bBack->toolTip(), QStringLiteral("Back"));
    EXPECT_EQ(f.bBack->accessibleName(), QStringLiteral("Back"));
    EXPECT_FALSE(f.mFile->actions().isEmpty());

    early.show();
    QApplication::setActiveWindow(&f);
    const auto keys = f.findChildren<QShortcut*>();
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(),
                            [](const QShortcut* key) { return key->key() == QKeySequence(Qt::CTRL | Qt::Key_H); }));
    const bool hidden = f.mShowHidden->isChecked();
    QTest::keyClick(f.vFiles, Qt::Key_H, Qt::ControlModifier);
    EXPECT_NE(f.mShowHidden->isChecked(), hidden);
}

// A listing asked for while one runs follows it, so folders never mix; a close asked for
// meanwhile waits for it and then runs the close query.
TEST(MainForm, NoListingInsideAnotherAndCloseWaits)
{
    Drive drive;
    Window w;
    TMainForm& f = w.show();
    f.SetListingPauseInterval(0);
    bool ranInside = false;
    QTimer::singleShot(0, &f, [&] {
        ranInside = f.Listing();
        f.CurrentFolder = QStringLiteral("C:\\Other\\");
        f.LoadList();
    });
    f.LoadList();
    EXPECT_TRUE(ranInside);
    EXPECT_EQ(w.texts(), (QStringList{"inner", "only.txt"}));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("C:\\Other\\"));
    EXPECT_EQ(w.panel(2), QStringLiteral("2об."));

    QFile::remove(drive.host(QStringLiteral("qor/QORConf/brenvik.cfg")));
    bool closedInside = false;
    QTimer::singleShot(0, &f, [&] {
        f.close();
        closedInside = !f.isVisible();
    });
    f.CurrentFolder = QStringLiteral("C:\\Work\\");
    f.LoadList();
    EXPECT_FALSE(closedInside);
    EXPECT_EQ(w.texts().size(), 7);
    EXPECT_TRUE(f.isVisible());
    QTest::qWait(1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(drive.exists(QStringLiteral("qor/QORConf/brenvik.cfg")));
}

// The shipped English file has a text for every caption and hint of the window.
TEST(MainForm, EnglishCaptionsFromTheShippedLanguageFile)
{
    Drive drive;
    QFile english(qor::testing::sourceDir() + QStringLiteral("/home/Languages/en_en.nls"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    drive.write(QStringLiteral("qor/Languages/en_en.nls"), english.readAll());
    Window w;
    TMainForm& f = w.show();
    auto cyrillic = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    };
    int items = 0;
    for (const QMenu* menu : f.findChildren<QMenu*>()) {
        for (const QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            ++items;
            EXPECT_FALSE(cyrillic(item->text())) << item->objectName().toStdString();
        }
    }
    EXPECT_GE(items, 75);
    for (const qor::TExplorerButton* b : f.ToolButtons())
        EXPECT_FALSE(cyrillic(b->toolTip())) << b->objectName().toStdString();
}

// At the window's first size, the free-space field shows its whole text in either language:
// the path field gives it room.
TEST(MainForm, TheFreeSpaceFieldShowsItsWholeText)
{
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "en_en" : "ru_ru");
        Drive drive;
        drive.cfg(allShown);
        if (english) {
            drive.mkdir(QStringLiteral("qor/Languages"));
            drive.write(QStringLiteral("qor/Languages/en_en.nls"), "statusAvaible=free:\r\nstatusOf=of\r\nstatusMBytes=Mb\r\n");
        }
        Window w;
        TMainForm& f = w.show();
        const QLabel* free = f.ToolBar1->Panel(3);
        EXPECT_TRUE(free->text().startsWith(english ? QStringLiteral("free: ") : QStringLiteral("доступно ")));
        EXPECT_LE(free->sizeHint().width(), free->width()) << free->text().toStdString();
        EXPECT_GE(f.ToolBar1->Panel(0)->width(), 290 / 3);
        EXPECT_EQ(free->geometry().right(), f.ToolBar1->width() - 1);
    }
}
