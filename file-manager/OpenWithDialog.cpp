/*
 * Builds and runs the open-with dialog, which hands its answer through the namespace-level globals
 * declared beside the class. The constructor lays out controls at fixed positions once. Each
 * showing clears the choice, retitles the window, re-reads the captions and rebuilds the program
 * list from three sources: the desktop's applications for m_fileType, the association table and
 * the open-with file. Focusing a line, or picking a file through "Other program...", sets either
 * ChosenApp or ChosenProgram and clears the other; m_apps, keyed by list line, tells which kind of
 * line was focused.
 */
#include "file-manager/OpenWithDialog.h"

#include "file-manager/DialogParts.h"
#include "file-manager/MainForm.h"
#include "file-manager/QuickListFiles.h"

#include "controls/BmpList.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "linked-dialogs/QordlgsFrame.h"
#include "platform/os/HostNames.h"
#include "platform/pm/Canvas.h"
#include "platform/pm/Placement.h"
#include "platform/pm/ThemeIcons.h"
#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace brenvik {

TTypesForm* TypesForm = nullptr;
QString AssocExtension;
QString ChosenProgram;
os2::TDesktopApp ChosenApp;
bool ChosenAppIsDefault = false;
pm::HPOINTER ItemIcon = pm::NULLHANDLE;

namespace {


// The entries' picture: a small program window, 18 by 16 pixels.
QImage ProgramPicture()
{
    // The picture is ARGB with a transparent fill, so only the drawn frame, title bar and three
    // grey text lines cover the list's background.
    QImage picture(18, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 15, 13);
    p.fillRect(2, 2, 14, 3, QColor(0, 0, 128));
    p.fillRect(3, 7, 6, 1, Qt::gray);
    p.fillRect(3, 9, 9, 1, Qt::gray);
    p.fillRect(3, 11, 7, 1, Qt::gray);
    return picture;
}

QPushButton* Button(pm::TForm* form, const char* name, int left, int top, int width)
{
    auto* button = new QPushButton(form);
    button->setObjectName(QLatin1String(name));
    // Every button is 27 pixels high; only its place and width vary.
    pm::SetBoundsLeftTop(button, left, top, width, 27);
    return button;
}

qor::TBevel* Line(QWidget* parent, const char* name, int left, int top)
{
    auto* bevel = new qor::TBevel(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->SetShape(qor::TBevel::bsTopLine);
    pm::SetBoundsLeftTop(bevel, left, top, 270, 2);
    return bevel;
}

} // namespace

TTypesForm::TTypesForm(QWidget* Owner) : pm::TForm(Owner)
{
    setObjectName(QStringLiteral("TypesForm"));
    SetTextFit(true);
    SetBorderStyle(pm::bsStealthSize);
    SetClientSize(332, 351);
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(0);
    setWindowTitle(QStringLiteral("Set association"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    pm::SetColor(Panel1, pm::clWhite);
    pm::SetBoundsLeftTop(Panel1, 0, 0, 70, 351);
    pBox = new QWidget(Panel1);
    pBox->setObjectName(QStringLiteral("pBox"));
    pm::SetBoundsLeftTop(pBox, 14, 16, 40, 40);
    // pBox draws nothing itself: its paint events go to eventFilter, which paints the item's icon
    // instead.
    pBox->installEventFilter(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    pm::SetBoundsLeftTop(Label1, 77, 8, 250, 34);
    Bevel2 = Line(this, "Bevel2", 70, 43);

    AppsBox = new qor::TBitmapListBox(this);
    AppsBox->setObjectName(QStringLiteral("AppsBox"));
    pm::SetColor(AppsBox, pm::clWhite);
    AppsBox->SetItemHeight(18);
    // Because duplicates are refused, a program named by both the table and the open-with file is
    // listed only once.
    AppsBox->SetDuplicates(false);
    AppsBox->SetScaleBitmap(true);
    // Programs are paths: shown as names are, kept as they are.
    AppsBox->SetTextsAreNames(true);
    pm::SetBoundsLeftTop(AppsBox, 77, 52, 250, 189);
    connect(AppsBox, &qor::TListBox::OnItemFocus, this, &TTypesForm::AppsBoxOnItemFocus);

    cbDefault = new QCheckBox(this);
    cbDefault->setObjectName(QStringLiteral("cbDefault"));
    pm::SetBoundsLeftTop(cbDefault, 77, 245, 250, 22);
    cbDefault->setEnabled(false);
    // The box writes its state straight into the global; AppsBoxOnItemFocus works it out again
    // whenever a line is focused.
    connect(cbDefault, &QCheckBox::toggled, this, [](bool on) { ChosenAppIsDefault = on; });

    bOther = Button(this, "bOther", 77, 271, 250);
    connect(bOther, &QAbstractButton::clicked, this, &TTypesForm::bOtherOnClick);
    Bevel1 = Line(this, "Bevel1", 70, 305);
    bOK = Button(this, "bOK", 149, 315, 80);
    SetButtonModalResult(bOK, pm::cmOk);
    SetDefaultButton(bOK);
    bCancel = Button(this, "bCancel", 237, 315, 90);
    SetButtonModalResult(bCancel, pm::cmCancel);
    SetCancelButton(bCancel);

    m_entryPicture = ProgramPicture();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(m_entryPicture));
    pm::SetBoundsLeftTop(Image1, 80, 319, 20, 20);
    Image1->hide();

    setTabOrder(AppsBox, cbDefault);
    setTabOrder(cbDefault, bOther);
    setTabOrder(bOther, bOK);
    setTabOrder(bOK, bCancel);
    // This runs after the layout, so its border style replaces the one set at the top of the
    // constructor.
    TypesFormOnCreate();
}

TTypesForm::~TTypesForm()
{
    // The global is cleared only while it still names this dialog, so a global that names some
    // other dialog is left alone.
    if (TypesForm == this)
        TypesForm = nullptr;
}

void TTypesForm::TypesFormOnCreate()
{
    SetBorderStyle(pm::bsStealthDlg);
}

void TTypesForm::showEvent(QShowEvent* event)
{
    // The dialog is refreshed before the base show, so the window appears with its new title,
    // captions and list already in place.
    TypesFormOnShow();
    pm::TForm::showEvent(event);
}

void TTypesForm::TypesFormOnShow()
{
    // A confirmation without a choice in this showing chooses nothing.
    ChosenProgram.clear();
    ChosenApp = os2::TDesktopApp();
    ChosenAppIsDefault = false;
    // A name without an extension gets no association: the caption names the item instead.
    QString item;
    if (AssocExtension.isEmpty())
        MainForm->SelectedItemText(&item);
    setWindowTitle(AssocExtension.isEmpty()
                       ? MainForm->MenuCaption(MainForm->mEditAssoc2) + QStringLiteral(" \"") + os2::ShownName(item) + u'"'
                       : MainForm->MenuCaption(MainForm->mEditAssoc) + QStringLiteral(" \"")
                           + os2::ShownName(AssocExtension) + u'"');
    pm::SetColor(this, pm::ColorOf(MainForm));
    // The captions from one reading of the language files.
    const QStringList captions = qor::TranslateAll({
        {QStringLiteral("dlgEditAssoc1"),
         QStringLiteral("Choose program to open selected data file from the list below")},
        {QStringLiteral("dlgEditAssoc2"), QStringLiteral("Other program...")},
        {QStringLiteral("dlgOkButton"), QStringLiteral("OK")},
        {QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")},
        {QStringLiteral("dlgOpenWithDefault"), QStringLiteral("Открывать ею все файлы этого типа")},
    });
    // The captions come back in the order they were asked for: index 0 is the label and 4 is the
    // check box.
    Label1->setText(captions[0]);
    bOther->setText(captions[1]);
    bOK->setText(captions[2]);
    bCancel->setText(captions[3]);
    cbDefault->setText(captions[4]);
    // The accessible name drops the "~" and "&" mnemonic marks the visible caption may carry.
    cbDefault->setAccessibleName(QString(captions[4]).remove(u'~').remove(u'&'));
    cbDefault->setChecked(false);
    // The box stays unchecked and disabled until a line for a desktop application is focused.
    cbDefault->setEnabled(false);

    ItemIcon = CurrentItemIcon();
    pBox->update();

    // Rebuilt at every showing: what "Other program..." added last time is gone.
    AppsBox->ClearItems();
    m_apps.clear();
    // The applications the desktop knows for the type first, by their names and icons.
    if (!m_fileType.isEmpty()) {
        for (const os2::TDesktopApp& app : os2::AppsForType(m_fileType)) {
            const QImage icon = pm::IconImage(pm::DesktopAppIcon(app), 16);
            const int line = AppsBox->AddBitmapItem(app.Name, icon.isNull() ? &m_entryPicture : &icon);
            // Only lines the list actually added are recorded as applications.
            if (line >= 0)
                m_apps.insert(line, app);
        }
    }
    // "TYPE" stands for an item type, not a program; a program named twice is listed once.
    for (const TAssocEntry& e : std::as_const(MainForm->AssocTable)) {
        if (e.Program != u"TYPE")
            AppsBox->AddBitmapItem(e.Program, &m_entryPicture);
    }
    const QString openWith = MainForm->ProgramFolder() + QStringLiteral("QORConf\\") + OpenWithFileName();
    // These entries come from the open-with file in the program folder's QORConf folder; only each
    // pair's command is listed.
    for (const TMenuPair& pair : ReadMenuPairsFile(openWith))
        AppsBox->AddBitmapItem(pair.Command, &m_entryPicture);
}

void TTypesForm::AppsBoxOnItemFocus(int Index)
{
    // The guard turns away -1, meaning no focused line, and any index past the end of the list.
    if (Index < 0 || Index >= AppsBox->Count())
        return;
    // An application is no program path: the table cannot name it, the desktop's list can.
    const auto app = m_apps.constFind(Index);
    if (app != m_apps.cend()) {
        ChosenApp = *app;
        ChosenProgram.clear();
    } else {
        ChosenApp = os2::TDesktopApp();
        ChosenProgram = AppsBox->ItemText(Index);
    }
    // The default box is offered only for an installed application; a program path cannot be made
    // the type's default here.
    cbDefault->setEnabled(app != m_apps.cend());
    // ChosenAppIsDefault follows the box only while the box is enabled. A checked box followed by
    // a focus on a program path gives false.
    ChosenAppIsDefault = cbDefault->isEnabled() && cbDefault->isChecked();
}

void TTypesForm::bOtherOnClick()
{
    // Programs here rarely carry the system's extensions: every file may be chosen too.
    const QString filter = qor::Translate(QStringLiteral("qpPrograms"), QStringLiteral("Программы"))
        + QStringLiteral(" (*.exe;*.com;*.cmd;*.bat)|")
        + qor::Translate(QStringLiteral("bkAllFiles"), QStringLiteral("Все файлы")) + QStringLiteral(" (*.*)|");
    const QString path = qor::ExecOpenDialog(qor::Translate(QStringLiteral("qpOpenFile"), QStringLiteral("Открытие файла")),
                                             MainForm->CurrentFolder, filter);
    // An empty path means the open dialog was left without a file, and the earlier choice stands.
    if (path.isEmpty())
        return;
    ChosenProgram = path;
    ChosenApp = os2::TDesktopApp();
    cbDefault->setEnabled(false);
    // The picked path is added as a line so it can be seen and focused again; it is gone at the
    // next showing.
    AppsBox->AddBitmapItem(path, &m_entryPicture);
}

bool TTypesForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pBox && event->type() == QEvent::Paint) {
        pBoxOnPaint();
        // Returning true keeps the paint from reaching pBox's own handler.
        return true;
    }
    return pm::TForm::eventFilter(watched, event);
}

void TTypesForm::pBoxOnPaint()
{
    QPainter painter(pBox);
    pm::TCanvas canvas(painter, pBox);
    // The icon is drawn over the panel's colour, so its edges blend with the white panel behind
    // pBox.
    PaintItemIcon(canvas, pBox, pm::ColorOf(Panel1), ItemIcon);
}

} // namespace brenvik
