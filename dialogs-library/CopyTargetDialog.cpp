/*
 * Builds and runs the copy-target dialog and exports it as QORCOPYDIALOG. The form shows the
 * source name and an editable new name, with two tabs for the target folder. One tab holds a drive
 * box and folder list, the other a list of bookmark folders read from shortcut files. TabsOnChange
 * shows one group at a time, the bookmark list records its chosen folder, and TargetPath joins the
 * current tab's folder with the new name. CopyDialog sets the global TempForm for the run and
 * restores it afterwards. The export returns only a path that fits a short string.
 */
#include "dialogs-library/CopyTargetDialog.h"

#include "dialogs-library/Components.h"
#include "dialogs-library/Frame.h"

#include "controls/BmpList.h"
#include "controls/CustomFileControls.h"

#include "platform/os/DirSearch.h"
#include "platform/os/HostNames.h"
#include "platform/pm/ShownPath.h"
#include "platform/pm/Picture.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "settings/Settings.h"
#include "settings/ShortcutFile.h"
#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>

#include <memory>

namespace qordlgs {

// Null except while CopyDialog runs, when it points at the running form.
TTempForm* TempForm = nullptr;

namespace {

// Places the label by its left and bottom, then sizes it to its caption. The 10 by 10 size is
// replaced at once.
QLabel* makeLabel(const QString& name, const QString& caption, QWidget* parent, int left, int bottom)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    pm::SetWindowPos(label, left, bottom, 10, 10);
    dialogs::AutoSizeLabel(label);
    return label;
}

QFrame* makeGroup(const QString& name, QWidget* parent)
{
    auto* group = new QFrame(parent);
    group->setObjectName(name);
    group->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Both tab groups share this one rectangle, so only the visible one is seen.
    pm::SetWindowPos(group, 10, 64, 310, 255);
    return group;
}

} // namespace

TTempForm::TTempForm() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("TempForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("TempForm"));
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(0);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    SetClientSize(336, 428);

    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Label1"), this, 10, 399);
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("Label2"), this, 10, 357);

    srcName = new QLineEdit(this);
    srcName->setObjectName(QStringLiteral("srcName"));
    pm::SetWindowPos(srcName, 10, 376, 310, srcName->sizeHint().height());
    destName = new QLineEdit(this);
    destName->setObjectName(QStringLiteral("destName"));
    pm::SetWindowPos(destName, 10, 334, 310, destName->sizeHint().height());

    bCopy = new QPushButton(QStringLiteral("bCopy"), this);
    bCopy->setObjectName(QStringLiteral("bCopy"));
    pm::SetWindowPos(bCopy, 135, 14, 100, 26);
    SetButtonModalResult(bCopy, pm::cmOk);
    SetDefaultButton(bCopy);
    bCancel = new QPushButton(QStringLiteral("bCancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    pm::SetWindowPos(bCancel, 240, 14, 80, 26);
    SetButtonModalResult(bCancel, pm::cmCancel);
    SetCancelButton(bCancel);

    Tabs = new QTabBar(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setDrawBase(false);
    Tabs->setExpanding(false);
    Tabs->addTab(QStringLiteral("Tab1"));
    Tabs->addTab(QStringLiteral("Tab2"));
    pm::SetWindowPos(Tabs, 10, 45, 308, 20);

    // The Drives tab.
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), this);
    // Starts empty. The folder list fills it through SetDirLabel.
    DirLab = makeLabel(QStringLiteral("DirLab"), QString(), GroupBox1, 4, 8);
    Dir = new qor::TCustomDirectoryListBox(GroupBox1);
    Dir->setObjectName(QStringLiteral("Dir"));
    Dir->SetItemHeight(18);
    pm::SetWindowPos(Dir, 4, 25, 302, 195);
    Dir->SetDirLabel(DirLab);
    dialogs::AutoSizeLabel(DirLab);
    connect(Dir, &qor::TCustomDirectoryListBox::OnChange, this, [this] { dialogs::AutoSizeLabel(DirLab); });
    // The folder shown is the one OK takes: a line clicked once, not yet opened, too.
    connect(Dir, &qor::TListBox::OnItemFocus, this, [this] {
        DirLab->setText(os2::ShownName(Dir->HighlightedDirectory()));
        dialogs::AutoSizeLabel(DirLab);
    });
    Drive = new qor::TCustomDriveComboBox(GroupBox1);
    Drive->setObjectName(QStringLiteral("Drive"));
    pm::SetWindowPos(Drive, 4, 224, 302, Drive->sizeHint().height());
    Drive->SetDirList(Dir);

    // The Bookmarks tab.
    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), this);
    // Five blanks give the label a size before a bookmark is picked. TargetPath does not take them
    // as a folder.
    DirLab2 = makeLabel(QStringLiteral("DirLab2"), QStringLiteral("     "), GroupBox2, 4, 7);
    ListBox1 = new qor::TBitmapListBox(GroupBox2);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAutoFillBackground(true);
    pm::SetColor(ListBox1, pm::clWhite);
    ListBox1->SetDuplicates(false);
    ListBox1->SetItemHeight(18);
    pm::SetWindowPos(ListBox1, 4, 25, 302, 219);
    connect(ListBox1, &qor::TListBox::OnItemFocus, this, &TTempForm::ListBox1OnItemFocus);
    connect(ListBox1, &qor::TListBox::OnItemSelect, this, &TTempForm::ListBox1OnItemSelect);

    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("Label3"), this, 14, 311);

    connect(Tabs, &QTabBar::currentChanged, this, &TTempForm::TabsOnChange);

    setTabOrder(srcName, destName);
    setTabOrder(destName, bCopy);
    setTabOrder(bCopy, bCancel);
    setTabOrder(Drive, Dir);

    TempFormOnCreate();
}

void TTempForm::TempFormOnCreate()
{
    SetBorderStyle(pm::bsDialog);
    const auto text = [](QLabel* label, const char* key, const QString& builtIn) {
        label->setText(qor::Translate(QString::fromLatin1(key), builtIn));
        dialogs::AutoSizeLabel(label);
    };
    text(Label1, "dlgSourceName", QStringLiteral("Исходное имя:"));
    text(Label2, "dlgDestName", QStringLiteral("Новое имя:"));
    text(Label3, "dlgChooseDest", QStringLiteral("Выберите место назначения"));
    bCopy->setText(qor::Translate(QStringLiteral("dlgCopyButton"), QStringLiteral("Копировать")));
    bCancel->setText(qor::Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")));
    Tabs->setTabText(0, qor::Translate(QStringLiteral("menuGotoDrives"), QStringLiteral("Диски")));
    Tabs->setTabText(1, qor::Translate(QStringLiteral("menuBookmarks"), QStringLiteral("Закладки")));

    // TabsOnChange is called directly: the bar is already at 0, so setCurrentIndex(0) emits no
    // currentChanged, and both groups would stay visible.
    Tabs->setCurrentIndex(0);
    TabsOnChange(0);
    // Bookmarks are loaded once, when the form is made.
    LoadBookmarkFolders(ListBox1);
}

void TTempForm::TabsOnChange(int NewTab)
{
    GroupBox1->setVisible(NewTab == 0);
    GroupBox2->setVisible(NewTab != 0);
}

void TTempForm::ListBox1OnItemFocus(int Index)
{
    // An index out of range, such as -1, keeps the earlier choice.
    if (Index < 0 || Index >= ListBox1->Count())
        return;
    DirLab2->setText(ListBox1->ItemText(Index));
    // The folder comes from the line's data, not from its shown text.
    BookmarkFolder = ListBox1->item(Index)->data(Qt::UserRole).toString();
    dialogs::AutoSizeLabel(DirLab2);
    BookmarkChosen = true;
}

void TTempForm::ListBox1OnItemSelect(int Index)
{
    ListBox1OnItemFocus(Index);
}

QString TTempForm::TargetPath() const
{
    // On the Drives tab a backslash always goes between folder and name. A bookmark folder is
    // joined to the name with none added.
    if (Tabs->currentIndex() == 0)
        return Dir->HighlightedDirectory() + u'\\' + pm::ShownFieldName(destName);
    // The placeholder of five blanks is no folder.
    if (!BookmarkChosen)
        return QString();
    return BookmarkFolder + pm::ShownFieldName(destName);
}

void LoadBookmarkFolders(qor::TBitmapListBox* List)
{
    const QString Home = qor::HomeFolder();
    // When the bitmap loads as a null image, the lines are added with no picture.
    const QImage Picture = pm::TryLoadBitmapFile(Home + QStringLiteral("\\Bitmaps\\Dialogs\\folder.bmp"));
    // The bookmark folder is a path under the home folder read from general.cfg, with
    // \root\Bookmarks given as the default.
    const QString Folder =
        Home + qor::GetConfigValue(QStringLiteral("general.cfg"), QStringLiteral("userbookmarks"), QStringLiteral("\\root\\Bookmarks"));

    os2::DirSearch search;
    // Entries come in search order. The loop ends at the first error from first or next, so an
    // empty or missing folder adds nothing.
    for (os2::APIRET rc = search.first(Folder + QStringLiteral("\\*.*"), os2::FILE_ANY_PRESENT); rc == os2::NO_ERROR;
         rc = search.next()) {
        // Subfolders are skipped, and so is any file ReadShortcutEntry rejects.
        if (search.entry().attributes & os2::FILE_DIRECTORY)
            continue;
        qor::ShortcutFile bookmark;
        if (!qor::ReadShortcutEntry(search, search.entry(), &bookmark, 4))
            continue;
        // The line shows the folder as names are shown; its data keeps the folder.
        const int line =
            List->AddBitmapItem(os2::ShownName(bookmark.objectName), Picture.isNull() ? nullptr : &Picture);
        List->item(line)->setData(Qt::UserRole, bookmark.objectName);
    }
}

QString CopyDialog(const QString& Name, const QString& Action)
{
    auto form = std::make_unique<TTempForm>();
    const auto restore = qScopeGuard([outer = TempForm] { TempForm = outer; });
    TempForm = form.get();
    form->setWindowTitle(Action);
    // The name is edited as it is shown; the bytes shown as "\xFF" that the user leaves stay.
    form->srcName->setText(os2::ShownName(Name));
    // The new-name field starts from the same name. TargetPath reads it back through
    // ShownFieldName.
    pm::SetShownPath(form->destName, Name);
    form->bCopy->setText(Action);
    QString Result;
    // Any result but cmOk returns an empty string.
    if (form->ShowModal() == pm::cmOk)
        Result = form->TargetPath();
    return Result;
}

} // namespace qordlgs

extern "C" QorShortString* QORCOPYDIALOG(const QorShortString* Name, const QorShortString* Action, QorShortString* Result)
{
    // With no result buffer nothing is shown and null comes back.
    if (!Result)
        return Result;
    // Cleared first, so cancelling or a target too long to fit leaves an empty string.
    Result->Length = 0;
    qordlgs::GuardedVoid([&] {
        const QString target = qordlgs::CopyDialog(qordlgs::FromShort(Name), qordlgs::FromShort(Action));
        // A path cut to fit would name another target: one too long is not returned.
        if (qordlgs::FitsShort(target))
            qordlgs::ToShort(target, Result);
    });
    return Result;
}
