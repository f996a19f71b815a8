#include "linked-dialogs/QOROpenDialog.h"

#include "linked-dialogs/MsgDlg.h"
#include "linked-dialogs/OpenDialogRules.h"

#include "platform/x11/Beep.h"
#include "controls/CustomFileControls.h"
#include "controls/DirectoryEdit.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/pm/Picture.h"
#include "platform/pm/Placement.h"
#include "platform/pm/ShownPath.h"
#include "settings/Settings.h"
#include "settings/Translate.h"
#include "controls/XplorBtn.h"
#include "controls/qorFileBox.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include <memory>

namespace qor {

namespace {

QString Tr(const char* key, const char16_t* text)
{
    return Translate(QLatin1String(key), QString::fromUtf16(text));
}

TExplorerButton* NewToolButton(QWidget* bar, const char* name, int left, const QString& hint)
{
    auto* button = new TExplorerButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::TabFocus);
    pm::SetBoundsLeftTop(button, left, 2, 28, 28);
    button->setToolTip(hint);
    return button;
}

TExplorerButton* NewPanelButton(QWidget* panel, const char* name, int top, const QString& caption)
{
    auto* button = new TExplorerButton(panel);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::TabFocus);
    pm::SetBoundsLeftTop(button, 10, top, 80, 60);
    button->SetLayout(blGlyphTop);
    button->SetCaption(caption);
    pm::SetColor(button, pm::clNavy);
    pm::SetPenColor(button, pm::clWhite);
    return button;
}

} // namespace

TQOROpenDialog::TQOROpenDialog(QWidget* Owner) : pm::TForm(Owner)
{
    SetTextFit(true);
    BuildDialog(TDialogBuild::Linked);
}

TQOROpenDialog::TQOROpenDialog(QWidget* Owner, TDialogBuild) : pm::TForm(Owner)
{
    // The start values of the library's form data, replaced when the dialog is built.
    setObjectName(QStringLiteral("QOROpenDialog"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("QOROpenDialog"));
    SetOuterSize(400, 300);
    SetPosition(pm::poScreenCenter);
}

TQOROpenDialog::~TQOROpenDialog() = default;

void TQOROpenDialog::BuildDialog(TDialogBuild Build)
{
    setObjectName(QStringLiteral("QOROpenDialog"));
    SetBorderStyle(pm::bsDialog);
    SetBorderIcons(pm::biSystemMenu | pm::biMinimize);
    SetOuterSize(500, 400);
    SetPosition(pm::poScreenCenter);
    if (Build == TDialogBuild::Linked)
        setFont(DialogFont());
    setWindowTitle(QStringLiteral("Файловый диалог"));
    OnTranslateShortCut = [this](pm::TForm* sender, pm::TKeyCode& code, bool keyDown) {
        QOROpenDialogOnTranslateShortCut(sender, code, keyDown);
    };
    // The components below the tool bar are placed from its lower edge.
    const int top = ToolbarSize;

    TBAR = new QFrame(this);
    TBAR->setObjectName(QStringLiteral("TBAR"));
    TBAR->setFrameStyle(QFrame::Panel | QFrame::Raised);
    TBAR->resize(width(), ToolbarSize);
    pm::SetAlign(TBAR, pm::alTop);

    QPANEL = new QFrame(this);
    QPANEL->setObjectName(QStringLiteral("QPANEL"));
    QPANEL->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pm::SetColor(QPANEL, pm::RGBColor(0, 0, 128));
    QPANEL->resize(100, height());
    pm::SetAlign(QPANEL, pm::alLeft);

    PLISTBEVEL = new TBevel(this);
    PLISTBEVEL->setObjectName(QStringLiteral("PLISTBEVEL"));
    PLISTBEVEL->SetShape(TBevel::bsBox);
    PLISTBEVEL->SetStyle(TBevel::bsLowered);
    pm::SetBoundsLeftTop(PLISTBEVEL, 104, top + 0, 387, 276);

    PLIST = new TQORListBox(this);
    PLIST->setObjectName(QStringLiteral("PLIST"));
    PLIST->SetBorderStyle(TContainerList::bsNone);
    pm::SetColor(PLIST, pm::RGBColor(255, 255, 255));
    pm::SetBoundsLeftTop(PLIST, 105, top + 1, 385, 274);

    BOK = new QPushButton(Tr("dlgOkButton", u"OK"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    pm::SetBoundsLeftTop(BOK, 410, top + 282, 80, 24);
    // OK ends the run with cmOk only for a path that fits the caller's string.
    connect(BOK, &QPushButton::clicked, this, [this] { bOkOnClick(); });
    SetDefaultButton(BOK);

    BCANCEL = new QPushButton(Tr("dlgCancelButton", u"Отмена"), this);
    BCANCEL->setObjectName(QStringLiteral("BCANCEL"));
    pm::SetBoundsLeftTop(BCANCEL, 410, top + 307, 80, 24);
    SetButtonModalResult(BCANCEL, pm::cmCancel);
    SetCancelButton(BCANCEL);

    LABEL1 = new QLabel(Tr("qorDlgChoose", u"Выбор:"), this);
    LABEL1->setObjectName(QStringLiteral("LABEL1"));
    LABEL1->adjustSize();
    pm::SetBoundsLeftTop(LABEL1, 105, top + 290, LABEL1->width(), LABEL1->height());

    LABEL2 = new QLabel(Tr("qorDlgFilter", u"Фильтр:"), this);
    LABEL2->setObjectName(QStringLiteral("LABEL2"));
    LABEL2->adjustSize();
    pm::SetBoundsLeftTop(LABEL2, 105, top + 315, LABEL2->width(), LABEL2->height());

    EDNAME = new QLineEdit(this);
    EDNAME->setObjectName(QStringLiteral("EDNAME"));
    EDNAME->setToolTip(Tr("qorDlgHint1", u"Имя выбранного обьекта"));
    pm::SetBoundsLeftTop(EDNAME, 170, top + 285, 220, EDNAME->sizeHint().height());

    EDPATH = new TDirectoryEdit(TBAR);
    EDPATH->setObjectName(QStringLiteral("EDPATH"));
    EDPATH->setToolTip(Tr("qorDlgHint2", u"Путь к файлу"));
    pm::SetBoundsLeftTop(EDPATH, 255, 8, 235, EDPATH->sizeHint().height());

    DRBOX = new TCustomDriveComboBox(TBAR);
    DRBOX->setObjectName(QStringLiteral("DRBOX"));
    pm::SetBoundsLeftTop(DRBOX, 154, 8, 100, DRBOX->sizeHint().height());

    CBMASK = new QComboBox(this);
    CBMASK->setObjectName(QStringLiteral("CBMASK"));
    pm::SetBoundsLeftTop(CBMASK, 170, top + 310, 220, CBMASK->sizeHint().height());

    // Each field is read by the label beside it; those of the tool bar, which have none, by
    // their hint or what they hold.
    LABEL1->setBuddy(EDNAME);
    LABEL2->setBuddy(CBMASK);
    EDPATH->setAccessibleName(EDPATH->toolTip());
    DRBOX->setAccessibleName(Tr("qorDlgDriveBox", u"Диск"));

    XBUP = NewToolButton(TBAR, "XBUP", 2, Tr("qorDlgHint3", u"Перейти на уровень вверх"));
    XBREFRESH = NewToolButton(TBAR, "XBREFRESH", 32, Tr("qorDlgHint4", u"Обновить"));
    XBNEW = NewToolButton(TBAR, "XBNEW", 62, Tr("qorDlgHint5", u"Создать папку"));

    BMMENU = new QMenu(this);
    BMMENU->setObjectName(QStringLiteral("BMMENU"));

    XBBOOKMARKS = NewToolButton(TBAR, "XBBOOKMARKS", 92, Tr("qorDlgHint6", u"Закладки"));
    XBADDBOOKMARK = NewToolButton(TBAR, "XBADDBOOKMARK", 122, Tr("qorDlgHint7", u"Добавить закладку"));

    XBHOME = NewPanelButton(QPANEL, "XBHOME", 20, Tr("qorDlgHomeFolder", u"Домашняя папка"));
    XBDOCS = NewPanelButton(QPANEL, "XBDOCS", 90, Tr("qorDlgDocsFolder", u"Документы"));
    XBCDROM = NewPanelButton(QPANEL, "XBCDROM", 160, Tr("qorDlgCDROM", u"CD-ROM"));
    XBFLOPPY = NewPanelButton(QPANEL, "XBFLOPPY", 230, Tr("qorDlgFloppy", u"Флоппи"));

    PLIST->SetSelectedName(EDNAME);
    PLIST->SetSelectedPath(EDPATH);
    PLIST->OnMouseDown = [this](QObject* sender, pm::TMouseButton button, pm::TShiftState shift, int32_t x, int32_t y) {
        const QString before = pm::ShownFieldName(EDNAME);
        PLIST->ListMouseDown(sender, button, shift, x, y);
        NameFollowedEntry(before);
    };
    // Every change of the listing's folder shows in the folder field.
    connect(EDPATH, &QLineEdit::textChanged, this, [this] { PutKeptNameBack(); });
    connect(EDNAME, &QLineEdit::textEdited, this, [this] { m_folderShown.clear(); });

    ReadBookmarks();
    LoadPictures();
    // The listing keeps copies of its pictures, so it takes them once they are loaded.
    PLIST->SetDirBitmap(BMPDIR.isNull() ? nullptr : &BMPDIR);
    PLIST->SetFileBitmap(BMPFILE.isNull() ? nullptr : &BMPFILE);

    connect(CBMASK, &QComboBox::activated, this, [this](int index) { cbMaskOnItemSelect(CBMASK, index); });
    connect(EDPATH, &TDirectoryEdit::OnChangeDirectory, this,
            [this](const QString& dir) { edPathOnChangeDirectory(dir); });
    connect(DRBOX, &TCustomDriveComboBox::OnChange, this, [this] { drBoxOnChange(DRBOX); });
    PLIST->OnItemSelect = [this](QObject*, int32_t index) { pListOnItemSelect(index); };
    PLIST->OnFolderGone = [this](const QString& gone) {
        ShowDriveOfPath(PLIST->Path());
        // Told outside the watch's report, once the listing shows where it went.
        QMetaObject::invokeMethod(
            this, [this, gone] { ExecMsgDlg(FolderGoneNote(gone, PLIST->Path()), windowTitle(), nullptr); },
            Qt::QueuedConnection);
    };
    const std::pair<TExplorerButton*, void (TQOROpenDialog::*)(QObject*)> clicks[] = {
        {XBUP, &TQOROpenDialog::xbUpOnClick},
        {XBREFRESH, &TQOROpenDialog::xbRefreshOnClick},
        {XBNEW, &TQOROpenDialog::xbNewOnClick},
        {XBBOOKMARKS, &TQOROpenDialog::xbBookmarksOnClick},
        {XBADDBOOKMARK, &TQOROpenDialog::xbAddBookmarkOnClick},
        {XBHOME, &TQOROpenDialog::xbHomeOnClick},
        {XBDOCS, &TQOROpenDialog::xbDocsOnClick},
        {XBCDROM, &TQOROpenDialog::xbCDROMOnClick},
        {XBFLOPPY, &TQOROpenDialog::xbFloppyOnClick},
    };
    for (const auto& [button, handler] : clicks)
        connect(button, &QAbstractButton::clicked, this, [this, button = button, handler = handler] {
            (this->*handler)(button);
        });
    // Tab goes as the form is read: the tool bar left to right, the places from the top,
    // then the listing, the fields below it and the buttons.
    QWidget* const order[] = {XBUP,   XBREFRESH, XBNEW,  XBBOOKMARKS, XBADDBOOKMARK, DRBOX,   EDPATH, XBHOME,
                              XBDOCS, XBCDROM,   XBFLOPPY, PLIST,     EDNAME,        CBMASK,  BOK,    BCANCEL};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TQOROpenDialog::LoadPictures()
{
    // A picture that is missing or unreadable leaves its place blank.
    const QString folder = HomeFolder() + QStringLiteral("\\bitmaps\\dialogs\\");
    const std::pair<TExplorerButton*, const char*> glyphs[] = {
        {XBUP, "up.bmp"},
        {XBREFRESH, "refresh.bmp"},
        {XBNEW, "new.bmp"},
        {XBBOOKMARKS, "bookmark.bmp"},
        {XBADDBOOKMARK, "addbookmark.bmp"},
        {XBHOME, "home.bmp"},
        {XBDOCS, "docs.bmp"},
        {XBCDROM, "cdrom.bmp"},
        {XBFLOPPY, "floppy.bmp"},
    };
    for (const auto& [button, file] : glyphs)
        button->SetGlyph(pm::TryLoadBitmapFile(folder + QLatin1String(file)));
    BMPDIR = pm::TryLoadBitmapFile(folder + QStringLiteral("folder.bmp"));
    BMPFILE = pm::TryLoadBitmapFile(folder + QStringLiteral("file.bmp"));
}

void TQOROpenDialog::SetFilter(const QString& Filter)
{
    CBMASK->clear();
    CBMASK->addItems(FilterEntries(Filter));
    if (CBMASK->count() == 0)
        return;
    CBMASK->setCurrentIndex(0);
    PLIST->SetMask(FilterEntryMask(CBMASK->itemText(0)));
}

void TQOROpenDialog::cbMaskOnItemSelect(QObject*, int Index)
{
    if (Index < 0 || Index >= CBMASK->count())
        return;
    PLIST->SetMask(FilterEntryMask(CBMASK->itemText(Index)));
}

QString TQOROpenDialog::ResultPath() const
{
    // Both fields show names as names are shown: the folder behind the path field, and the
    // name with the bytes shown as "\xFF" that the user left.
    return TypedPath(pm::ShownFieldPath(EDPATH), pm::ShownFieldName(EDNAME));
}

bool TQOROpenDialog::ResultFits(const QString& Path) const
{
    return Path.size() <= ShortTextChars;
}

void TQOROpenDialog::NameFollowedEntry(const QString& Before)
{
    const int32_t index = PLIST->GetItemIndex();
    const TQORListBoxNode* node = index >= 0 ? PLIST->GetItem(index) : nullptr;
    if (!node || pm::ShownFieldName(EDNAME) != node->Text)
        return;
    if (!node->IsFolder) {
        m_folderShown.clear();
        return;
    }
    if (m_folderShown.isEmpty())
        m_keptName = Before;
    m_folderShown = EDNAME->text();
}

void TQOROpenDialog::PutKeptNameBack()
{
    if (m_folderShown.isEmpty())
        return;
    const bool shown = EDNAME->text() == m_folderShown;
    m_folderShown.clear();
    if (shown)
        pm::SetShownPath(EDNAME, m_keptName);
}

bool TQOROpenDialog::OpenFolderNamed(const QString& Name)
{
    if (Name.isEmpty())
        return false;
    for (int32_t i = 0; i < PLIST->GetCount(); ++i) {
        const TQORListBoxNode* node = PLIST->GetItem(i);
        if (!node->IsFolder || node->Text != Name)
            continue;
        const bool typed = m_folderShown.isEmpty();
        if (!PLIST->OpenFolderItem(i))
            os2::DosBeep(1000, 50); // a path too long for the suite
        else if (typed)
            EDNAME->clear();
        return true;
    }
    return false;
}

bool TQOROpenDialog::OpenTypedFolder(const QString& Name)
{
    if (!IsPathName(Name))
        return false;
    const QString path = TypedPath(pm::ShownFieldPath(EDPATH), Name);
    // The listing takes only a folder it can list (a drive's root too), and none too long
    // for the suite.
    PLIST->SetPath(WithFinalBackslash(path));
    if (os2::FullPath(PLIST->Path()).compare(path, Qt::CaseInsensitive) != 0)
        return false;
    ShowDriveOfPath(PLIST->Path());
    EDNAME->clear();
    return true;
}

void TQOROpenDialog::bOkOnClick()
{
    const QString name = pm::ShownFieldName(EDNAME);
    if (OpenFolderNamed(name) || OpenTypedFolder(name))
        return;
    // A drive or a folder that is not there names no file to open.
    if (NamesFolderOnly(name)) {
        os2::DosBeep(1000, 50);
        return;
    }
    // A path cut to fit would name another file: a longer one is refused and the dialog
    // stays open.
    if (!ResultFits(ResultPath())) {
        os2::DosBeep(1000, 50);
        return;
    }
    SetModalResult(pm::cmOk);
}

void TQOROpenDialog::pListOnItemSelect(int Index)
{
    const TQORListBoxNode* node = Index >= 0 ? PLIST->GetItem(Index) : nullptr;
    if (!node || node->IsFolder)
        return;
    pm::SetShownPath(EDNAME, node->Text);
    bOkOnClick();
}

void TQOROpenDialog::ShowDriveOfPath(const QString& Path)
{
    // Quietly: the box's change of drive would list the drive's root.
    if (Path.size() < 2 || Path.at(1) != u':')
        return;
    const QSignalBlocker quiet(DRBOX);
    DRBOX->SetDrive(Path.at(0));
}

void TQOROpenDialog::ParentFolderStep()
{
    const QString S = PLIST->Path();
    const QString parent = ParentFolder(S);
    if (parent != S)
        PLIST->SetPath(parent);
}

void TQOROpenDialog::QOROpenDialogOnTranslateShortCut(pm::TForm*, pm::TKeyCode& KeyCode, bool KeyDown)
{
    QWidget* active = focusWidget();
    if (KeyCode == pm::kbBackspace && active != EDNAME) {
        if (WASBKSP) {
            WASBKSP = false;
            return;
        }
        WASBKSP = true;
        ParentFolderStep();
        return;
    }
    if (KeyCode == pm::kbF5) {
        PLIST->Clear();
        PLIST->ReadDirectory();
        return;
    }
    if (KeyCode == pm::kbF7) {
        // Once per press: the report as the key comes up would ask a second time. The
        // prompt opens once the key has been handled: a modal form opened inside the
        // hook would have the platform run the hook again for the same key.
        if (KeyDown)
            QMetaObject::invokeMethod(this, [this] { xbNewOnClick(this); }, Qt::QueuedConnection);
        return;
    }
    if (active == PLIST) {
        const int32_t index = PLIST->GetItemIndex();
        if (index != -1) {
            const QString before = pm::ShownFieldName(EDNAME);
            pm::SetShownPath(EDNAME, PLIST->GetItem(index)->Text);
            NameFollowedEntry(before);
        }
    }
}

QString RunOpenDialog(TQOROpenDialog& Dialog, const QString& Caption, const QString& InitialDir,
                      const QString& Filter)
{
    Dialog.setWindowTitle(Caption);
    Dialog.SetFilter(Filter);
    Dialog.PLIST->SetPath(InitialDir);
    Dialog.ShowDriveOfPath(Dialog.PLIST->Path());
    QString Result;
    if (Dialog.ShowModal() == pm::cmOk)
        Result = Dialog.ResultPath();
    return Result;
}

QString ExecOpenDialog(const QString& Caption, const QString& InitialDir, const QString& Filter)
{
    auto dialog = std::make_unique<TQOROpenDialog>(ApplicationMainForm());
    // The folder is not cut: cut, it would name another one (the listing refuses a longer).
    return RunOpenDialog(*dialog, ShortText(Caption), InitialDir, ShortText(Filter));
}

} // namespace qor
