/*
 * Builds the properties dialog once; Fill then loads it for one item. Labels and attribute boxes
 * come from the gathered properties, and a three-by-three grid of permission boxes comes from the
 * host's mode bits, which are kept in m_modeShown with the path in m_path. The read-only box and
 * the owner's write box mirror each other through ReadOnlyOnClick and PermissionOnClick. OK writes
 * the changed permission bits when the grid is enabled, and otherwise the changed read-only
 * attribute, then closes through CancelOnClick. Showing recolours the controls and takes the
 * item's icon, and hiding ends any folder count.
 */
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

// The height of the permissions' strip.
constexpr int PermissionsHeight = 116;

// Maps a grid cell to its mode bit, counting down from the owner's read bit: owner read (0,0) is
// 0400, group write (1,1) is 0400 >> 4 = 020, and others execute (2,2) is 0400 >> 8 = 01.
constexpr unsigned PermissionBit(int who, int what)
{
    return 0400u >> (3 * who + what);
}

// Creates a named check box owned by the parent, 20 high, at the given left and bottom.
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
    // The permissions take the strip between the attributes and the buttons.
    constexpr int Up = PermissionsHeight;
    // Everything above the permission strip is raised by Up, so the frame is 320 by 424 while the
    // buttons keep their place at the bottom.
    MakePropertiesFrame(this, 320, 308 + Up);
    // Captions translated once, when the dialog is made, from one reading of the files.
    const QStringList captions = qor::TranslateAll({
        {QStringLiteral("popupmenuProperies"), QStringLiteral("Свойства")},
        {QStringLiteral("dlgPropertiesSystem"), QStringLiteral("Системный")},
        {QStringLiteral("dlgPropertiesReadonly"), QStringLiteral("Только чтение")},
        {QStringLiteral("dlgPropertiesHidden"), QStringLiteral("Скрытый")},
        {QStringLiteral("dlgPropertiesArchive"), QStringLiteral("Архивный")},
        {QStringLiteral("dlgOkButton"), QStringLiteral("ОК")},
        {QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")},
        {QStringLiteral("dlgPropertiesRead"), QStringLiteral("Чтение")},
        {QStringLiteral("dlgPropertiesWrite"), QStringLiteral("Запись")},
        {QStringLiteral("dlgPropertiesExecute"), QStringLiteral("Запуск")},
        {QStringLiteral("dlgPropertiesOwnerRow"), QStringLiteral("Владелец")},
        {QStringLiteral("dlgPropertiesGroupRow"), QStringLiteral("Группа")},
        {QStringLiteral("dlgPropertiesOthers"), QStringLiteral("Остальные")},
    });
    // Captions are read by their index in the list: 0 is the title, 1 to 4 the attributes, 5 and 6
    // the buttons, 7 to 9 the permission columns and 10 to 12 the rows.
    setWindowTitle(captions[0]);

    pBox = new TPaintBox(this);
    pBox->setObjectName(QStringLiteral("pBox"));
    pm::SetWindowPos(pBox, 14, 252 + Up, 40, 40);
    pBox->OnPaint = [this](pm::TCanvas& canvas) { pBoxOnPaint(canvas); };
    Shape1 = new qor::TShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    pm::SetWindowPos(Shape1, 70, 0, 250, 308 + Up);
    pm::SetDecoration(Shape1);

    LName = PlaceLabel(this, QStringLiteral("LName"), "LName", 80, 274 + Up);
    Bevel1 = PlaceLine(this, "Bevel1", 70, 267 + Up);
    LDir = PlaceLabel(this, QStringLiteral("LDir"), "LDir", 80, 223 + Up, 230, 30);
    LDir->setWordWrap(true);
    LSize = PlaceLabel(this, QStringLiteral("LSize"), "LSize", 80, 188 + Up, 230, 30);
    LSize->setWordWrap(true);
    LSize->installEventFilter(this);
    LChDate = PlaceLabel(this, QStringLiteral("LChDate"), "LChDate", 80, 164 + Up);
    Bevel2 = PlaceLine(this, "Bevel2", 70, 152 + Up);
    LProg = PlaceLabel(this, QStringLiteral("Программа:"), "LProg", 80, 113 + Up, 230, 30);
    LProg->setWordWrap(true);
    Bevel3 = PlaceLine(this, "Bevel3", 70, 107 + Up);

    chSystem = PlaceCheckBox(this, captions[1], "chSystem", 95, 78 + Up, 99);
    chReadOnly = PlaceCheckBox(this, captions[2], "chReadOnly", 200, 78 + Up, 112);
    chHidden = PlaceCheckBox(this, captions[3], "chHidden", 95, 53 + Up, 99);
    chArchiv = PlaceCheckBox(this, captions[4], "chArchiv", 200, 53 + Up, 99);
    // Read-only is the only attribute box left enabled; the other three only show what Fill reads.
    for (QCheckBox* fixed : {chSystem, chHidden, chArchiv})
        fixed->setEnabled(false);

    Bevel4 = PlaceLine(this, "Bevel4", 70, 46 + Up - 4);
    LOwner = PlaceLabel(this, QString(), "LOwner", 80, 44 + Up - 30, 230, 20);
    static const char* const columnNames[3] = {"LRead", "LWrite", "LExecute"};
    static const char* const rowNames[3] = {"LOwnerRow", "LGroupRow", "LOthersRow"};
    static const char* const boxNames[3][3] = {{"chOwnerRead", "chOwnerWrite", "chOwnerExecute"},
                                               {"chGroupRead", "chGroupWrite", "chGroupExecute"},
                                               {"chOthersRead", "chOthersWrite", "chOthersExecute"}};
    // Each column's label starts 12 left of its column and is 50 wide, and its boxes start 5 right
    // of it and are 20 wide, so a box sits inside its label's span (label 148 to 198, box 165 to
    // 185).
    constexpr int columnLeft[3] = {160, 210, 260};
    for (int what = 0; what < 3; ++what) {
        LPermissionColumns[what] = PlaceLabel(this, captions[7 + what], columnNames[what], columnLeft[what] - 12,
                                              44 + Up - 52, 50, 18);
        LPermissionColumns[what]->setAlignment(Qt::AlignHCenter);
    }
    for (int who = 0; who < 3; ++who) {
        // Rows step down by 20 from the owner's, giving bottoms 88, 68 and 48 with Up at 116,
        // below the column labels at 108.
        const int bottom = 44 + Up - 72 - 20 * who;
        LPermissionRows[who] = PlaceLabel(this, captions[10 + who], rowNames[who], 80, bottom, 75, 18);
        for (int what = 0; what < 3; ++what) {
            QCheckBox* box = PlaceCheckBox(this, QString(), boxNames[who][what], columnLeft[what] + 5, bottom, 20);
            // Read by a screen reader as the row and the column it stands in.
            box->setAccessibleName(captions[10 + who] + u' ' + captions[7 + what]);
            // Each of the nine boxes runs PermissionOnClick, so any click in the grid re-derives
            // the read-only box from the owner's write box.
            connect(box, &QCheckBox::clicked, this, &TPropForm::PermissionOnClick);
            chPermission[who][what] = box;
        }
    }
    connect(chReadOnly, &QCheckBox::clicked, this, &TPropForm::ReadOnlyOnClick);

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
    // The read-only state as shown, which OkOnClick compares against so that an unchanged box
    // writes nothing.
    m_readOnlyShown = properties.ReadOnly;

    os2::FilePermissions permissions;
    // When the permissions cannot be read, the mode is taken as 0: every box is cleared and
    // disabled, and the owner line is left empty.
    const bool known = os2::QueryPermissions(m_path, &permissions) == os2::NO_ERROR;
    m_modeShown = known ? permissions.mode : 0;
    LOwner->setText(known ? qor::Translate("dlgPropertiesOwner", "Владелец:") + u' '
                                             + os2::ShownName(permissions.owner) + QStringLiteral("   ")
                                             + qor::Translate("dlgPropertiesGroup", "Группа:") + u' '
                                             + os2::ShownName(permissions.group)
                                       : QString());
    for (int who = 0; who < 3; ++who) {
        for (int what = 0; what < 3; ++what) {
            QCheckBox* box = chPermission[who][what];
            // A nonzero bit converts to true, so a box is ticked exactly when the mode has that
            // cell's bit.
            box->setChecked(m_modeShown & PermissionBit(who, what));
            // The whole grid is enabled or disabled together, so ReadOnlyOnClick and OkOnClick
            // each test one box to stand for all nine.
            box->setEnabled(known && permissions.mayChange);
        }
    }
    SetDefaultButton(btnCancel);
}

unsigned TPropForm::PermissionBitsShown() const
{
    // Rebuilds the mode from the ticked boxes, the reverse of Fill: owner read and write, with
    // group and others read, gives 0644.
    unsigned bits = 0;
    for (int who = 0; who < 3; ++who)
        for (int what = 0; what < 3; ++what)
            if (chPermission[who][what]->isChecked())
                bits |= PermissionBit(who, what);
    return bits;
}

void TPropForm::ReadOnlyOnClick()
{
    // With the grid disabled, the read-only box stands alone and OkOnClick writes it as the
    // attribute instead.
    if (!chPermission[0][1]->isEnabled())
        return;
    // Read-only takes every write permission; cleared, the owner may write again, and the
    // others as far as they could before.
    const bool readOnly = chReadOnly->isChecked();
    for (int who = 0; who < 3; ++who)
        chPermission[who][1]->setChecked(!readOnly && (who == 0 || (m_modeShown & PermissionBit(who, 1))));
}

void TPropForm::PermissionOnClick()
{
    // The owner's write permission is what read-only says of the owner's file.
    chReadOnly->setChecked(!chPermission[0][1]->isChecked());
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
    // A double click on the size label is consumed here and starts the count; every other event
    // goes on to the base class.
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
                                                            chReadOnly, chArchiv, LOwner, btnOK, btnCancel})
        pm::SetColor(control, color);
    for (int i = 0; i < 3; ++i) {
        pm::SetColor(LPermissionColumns[i], color);
        pm::SetColor(LPermissionRows[i], color);
        for (QCheckBox* box : chPermission[i])
            pm::SetColor(box, color);
    }
    // The icon is taken at each show rather than in Fill, and update() schedules a repaint of the
    // box that draws it.
    ItemIcon = CurrentItemIcon();
    pBox->update();
}

void TPropForm::pBoxOnPaint(pm::TCanvas& canvas)
{
    PaintItemIcon(canvas, pBox, pm::ColorOf(this), ItemIcon);
}

void TPropForm::LSizeOnDblClick()
{
    // Nothing is counted without the main window; while a count runs, a further double click
    // returns here.
    if (!MainForm || MainForm->FolderCounting())
        return;
    const QString size = MainForm->FolderSizeText(m_path);
    // Empty when the count was ended (the dialog hidden, refilled, or the window closed).
    if (!size.isEmpty())
        LSize->setText(qor::Translate("dlgPropertiesSize", "Размер:") + u' ' + size);
}

void TPropForm::OkOnClick()
{
    const unsigned bits = PermissionBitsShown();
    if (chPermission[0][0]->isEnabled()) {
        // The owner's own change: what could not be done is told, naming the item.
        if (bits != (m_modeShown & 0777)) {
            // A failure is reported only through the main window, naming the item and the error
            // code; the dialog closes either way.
            if (const os2::APIRET rc = os2::SetPermissionBits(m_path, bits); rc != os2::NO_ERROR && MainForm)
                MainForm->ExecMsgDlgMainColor(qor::Translate("dlgPermissionsNotChanged", "Права доступа не изменены:") + u' '
                                        + os2::ShownName(m_path) + QStringLiteral("\r\n")
                                        + qor::Translate("dlgErrorCode", "Код ошибки:") + u' ' + QString::number(rc),
                                    windowTitle(), nullptr);
        }
    } else if (chReadOnly->isChecked() != m_readOnlyShown) {
        // The result is not looked at: an item gone or locked keeps what it had.
        os2::DosSetReadOnly(m_path, chReadOnly->isChecked());
    }
    CancelOnClick();
}

void TPropForm::CancelOnClick()
{
    // Hiding runs hideEvent, which ends any folder count before the main window is activated.
    hide();
    ActivateMainWindow();
}

} // namespace brenvik
