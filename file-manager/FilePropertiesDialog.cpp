#include "file-manager/FilePropertiesDialog.h"

#include "file-manager/MainForm.h"

#include "linked-dialogs/QordlgsFrame.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/pm/Placement.h"
#include "platform/pm/TextFit.h"
#include "settings/Translate.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace brenvik {

namespace {

QCheckBox* PlaceCheckBox(QWidget* parent, const QString& text, const char* name, int left, int bottom, int width)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    pm::SetWindowPos(box, left, bottom, width, 20);
    return box;
}

} // namespace

TPropForm::TPropForm(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("PropForm"));
    SetTextFit(true);
    MakePropertiesFrame(this, 320, 308);
    // Captions translated once, when the dialog is made, from one reading of the files.
    const QStringList captions = qor::TranslateAll({
        {QStringLiteral("popupmenuProperies"), QStringLiteral("Свойства")},
        {QStringLiteral("dlgPropertiesSystem"), QStringLiteral("Системный")},
        {QStringLiteral("dlgPropertiesReadonly"), QStringLiteral("Только чтение")},
        {QStringLiteral("dlgPropertiesHidden"), QStringLiteral("Скрытый")},
        {QStringLiteral("dlgPropertiesArchive"), QStringLiteral("Архивный")},
        {QStringLiteral("dlgOkButton"), QStringLiteral("ОК")},
        {QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")},
    });
    setWindowTitle(captions[0]);

    pBox = new TPaintBox(this);
    pBox->setObjectName(QStringLiteral("pBox"));
    pm::SetWindowPos(pBox, 14, 252, 40, 40);
    pBox->OnPaint = [this](pm::TCanvas& canvas) { pBoxOnPaint(canvas); };
    Shape1 = new qor::TShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    pm::SetWindowPos(Shape1, 70, 0, 250, 308);
    pm::SetDecoration(Shape1);

    LName = PlaceLabel(this, QStringLiteral("LName"), "LName", 80, 274);
    Bevel1 = PlaceLine(this, "Bevel1", 70, 267);
    LDir = PlaceLabel(this, QStringLiteral("LDir"), "LDir", 80, 223, 230, 30);
    LDir->setWordWrap(true);
    LSize = PlaceLabel(this, QStringLiteral("LSize"), "LSize", 80, 188, 230, 30);
    LSize->setWordWrap(true);
    LSize->installEventFilter(this);
    LChDate = PlaceLabel(this, QStringLiteral("LChDate"), "LChDate", 80, 164);
    Bevel2 = PlaceLine(this, "Bevel2", 70, 152);
    LProg = PlaceLabel(this, QStringLiteral("Программа:"), "LProg", 80, 113, 230, 30);
    LProg->setWordWrap(true);
    Bevel3 = PlaceLine(this, "Bevel3", 70, 107);

    chSystem = PlaceCheckBox(this, captions[1], "chSystem", 95, 78, 99);
    chReadOnly = PlaceCheckBox(this, captions[2], "chReadOnly", 200, 78, 112);
    chHidden = PlaceCheckBox(this, captions[3], "chHidden", 95, 53, 99);
    chArchiv = PlaceCheckBox(this, captions[4], "chArchiv", 200, 53, 99);
    for (QCheckBox* fixed : {chSystem, chHidden, chArchiv})
        fixed->setEnabled(false);

    btnOK = PlaceButton(this, captions[5], "btnOK", 119, 12, 90, 26);
    btnCancel = PlaceButton(this, captions[6], "btnCancel", 214, 12, 90, 26);
    SetCancelButton(btnCancel);
    SetDefaultButton(btnCancel);
    connect(btnOK, &QPushButton::clicked, this, &TPropForm::OkOnClick);
    connect(btnCancel, &QPushButton::clicked, this, &TPropForm::CancelOnClick);
}

void TPropForm::Fill(const QString& folder, const QString& name, const TItemProperties& properties)
{
    // The labels show the names; the item is the path as listed, byte for byte.
    m_path = folder + name;
    LName->setText(os2::ShownName(name));
    LDir->setText(os2::ShownName(folder));
    LSize->setText(properties.SizeText);
    LChDate->setText(properties.DateText);
    LProg->setText(properties.ProgramText);
    chSystem->setChecked(properties.System);
    chHidden->setChecked(properties.Hidden);
    chReadOnly->setChecked(properties.ReadOnly);
    chArchiv->setChecked(properties.Archive);
    m_readOnlyShown = properties.ReadOnly;
    SetDefaultButton(btnCancel);
}

void TPropForm::showEvent(QShowEvent* event)
{
    PropFormOnShow();
    pm::TForm::showEvent(event);
}

void TPropForm::hideEvent(QHideEvent* event)
{
    // A count of the folder shown ends with the dialog.
    if (MainForm)
        MainForm->EndFolderCount();
    pm::TForm::hideEvent(event);
}

bool TPropForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LSize && event->type() == QEvent::MouseButtonDblClick) {
        LSizeOnDblClick();
        return true;
    }
    return pm::TForm::eventFilter(watched, event);
}

void TPropForm::PropFormOnShow()
{
    // The form stays white: the icon sits on a white strip left of the coloured part.
    const pm::TColor color = MainWindowColor();
    Shape1->SetBrushColor(color);
    for (QWidget* control : std::initializer_list<QWidget*>{LName, LDir, LSize, LChDate, LProg, chSystem, chHidden,
                                                            chReadOnly, chArchiv, btnOK, btnCancel})
        pm::SetColor(control, color);
    ItemIcon = CurrentItemIcon();
    pBox->update();
}

void TPropForm::pBoxOnPaint(pm::TCanvas& canvas)
{
    PaintItemIcon(canvas, pBox, pm::ColorOf(this), ItemIcon);
}

void TPropForm::LSizeOnDblClick()
{
    if (!MainForm || MainForm->FolderCounting())
        return;
    const QString size = MainForm->FolderSizeText(m_path);
    // Empty when the count was ended (the dialog hidden, refilled, or the window closed).
    if (!size.isEmpty())
        LSize->setText(qor::Translate("dlgPropertiesSize", "Размер:") + u' ' + size);
}

void TPropForm::OkOnClick()
{
    // The result is not looked at: an item gone or locked keeps what it had.
    if (chReadOnly->isChecked() != m_readOnlyShown)
        os2::DosSetReadOnly(m_path, chReadOnly->isChecked());
    CancelOnClick();
}

void TPropForm::CancelOnClick()
{
    hide();
    ActivateMainWindow();
}

} // namespace brenvik
