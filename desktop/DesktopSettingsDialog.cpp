/*
 * Runs the desktop's settings dialog: a wallpaper picture with its preview, the wallpaper style,
 * the desktop colour and the gradient's second colour, the icon size and the localisation file.
 * RunSettingsDialog fills the form from wex.cfg and the general configuration file, shows it
 * modally and, on OK, gathers the choices into the lines of both files and writes them. The
 * preview, the two colour swatches and the "[...]" label are not buttons, so the form's event
 * filter turns a left click on any of them into its OnClick method. The menu handler at the end
 * reloads the settings only when the dialog reports that both files were written.
 */
#include "desktop/DesktopSettingsDialog.h"

#include "desktop/DesktopFiles.h"
#include "desktop/DesktopWindow.h"
#include "desktop/GeneralSettingsFile.h"
#include "desktop/PictureConversion.h"
#include "desktop/WexSettings.h"

#include "linked-dialogs/QORColorDlg.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "linked-dialogs/QordlgsFrame.h"
#include "platform/os/DirSearch.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Picture.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace wex {

namespace {

// Heights the class library gives controls whose height the dialog leaves open.
constexpr int labelHeight = 16;
constexpr int radioHeight = 20;
constexpr int editHeight = 22;
constexpr int buttonHeight = 26;

// A label at a left and top position with the shared label height; the object name is the one the
// constructor passes.
QLabel* label(QWidget* parent, const QString& caption, const char* name, int left, int top, int width)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(l, left, top, width, labelHeight);
    return l;
}

// Every style radio button sits at left 190 with width 200; only the top differs, and the
// constructor spaces the buttons 25 pixels apart.
QRadioButton* styleButton(QWidget* parent, const char* name, const QString& caption, int top)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(b, 190, top, 200, radioHeight);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(e, left, top, width, editHeight);
    return e;
}

// Every button lies on the row at top 365, just below the separator line at 355.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left)
{
    auto* b = new QPushButton(pm::MnemonicText(caption), parent);
    b->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(b, left, 365, 100, buttonHeight);
    return b;
}

} // namespace

TWexCfgForm::TWexCfgForm(QWidget* owner, const QString& programFolder)
    : pm::TForm(owner), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("WexCfgForm"));
    SetTextFit(true);
    SetBorderStyle(pm::bsDialog);
    SetBorderIcons(pm::biSystemMenu | pm::biMinimize);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    SetOuterSize(420, 430);
    SetPosition(pm::poScreenCenter);
    setWindowTitle(qor::Translate("wexcfgstr1", "Рабочий стол - Настройка"));

    QFont bold = font();
    bold.setBold(true);

    LWALLPAPER = label(this, qor::Translate("wexcfgstr2", "Фоновый рисунок:"), "LWALLPAPER", 8, 8, 170);
    LCOLOR = label(this, qor::Translate("wexcfgstr3", "Цвет фона:"), "LCOLOR", 8, 160, 170);
    LICONS = label(this, qor::Translate("wexcfgstr4", "Размер пиктограмм:"), "LICONS", 8, 310, 170);

    IWALLPAPER = new qor::TImage(this);
    IWALLPAPER->setObjectName(QStringLiteral("IWALLPAPER"));
    pm::SetBoundsLeftTop(IWALLPAPER, 8, 30, 160, 120);
    // The whole picture, scaled into the preview: its corner alone says nothing.
    IWALLPAPER->SetProportional(true);
    SHCOLOR = new qor::TShape(this);
    SHCOLOR->setObjectName(QStringLiteral("SHCOLOR"));
    pm::SetBoundsLeftTop(SHCOLOR, 8, 180, 160, 120);

    BEVEL1 = new qor::TBevel(this);
    BEVEL1->setObjectName(QStringLiteral("BEVEL1"));
    pm::SetBoundsLeftTop(BEVEL1, 180, 30, 220, 270);

    RBCENTER = styleButton(this, "RBCENTER", qor::Translate("wexcfgstr5", "Расположить по центру"), 35);
    RBSTRETCH = styleButton(this, "RBSTRETCH", qor::Translate("wexcfgstr6", "Растянуть (масштабировать)"), 60);
    RBTILE = styleButton(this, "RBTILE", qor::Translate("wexcfgstr7", "Выложить плиткой"), 85);
    RBLU = styleButton(this, "RBLU", qor::Translate("wexcfgstr8", "Левый верхний угол"), 110);
    RBRU = styleButton(this, "RBRU", qor::Translate("wexcfgstr9", "Правый верхний угол"), 135);
    RBLB = styleButton(this, "RBLB", qor::Translate("wexcfgstr10", "Левый нижний угол"), 160);
    RBRB = styleButton(this, "RBRB", qor::Translate("wexcfgstr11", "Правый нижний угол"), 185);
    RBGRADIENT = styleButton(this, "RBGRADIENT", qor::Translate("wexcfgstr12", "Цветовой переход (градиент)"), 210);

    LGRADIENT = label(this, qor::Translate("wexcfgstr13", "Второй цвет:"), "LGRADIENT", 205, 240, 100);
    SHGRADIENT = new qor::TShape(this);
    SHGRADIENT->setObjectName(QStringLiteral("SHGRADIENT"));
    pm::SetBoundsLeftTop(SHGRADIENT, 310, 235, 80, 20);

    EDICONS = edit(this, "EDICONS", 180, 305, 100);
    // Only digits are accepted, and an empty text is among them, so the icon size can reach
    // WexCfgLines as an empty string.
    EDICONS->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EDICONS));

    BEVEL2 = new qor::TBevel(this);
    BEVEL2->setObjectName(QStringLiteral("BEVEL2"));
    BEVEL2->SetShape(qor::TBevel::bsTopLine);
    pm::SetBoundsLeftTop(BEVEL2, 8, 355, 390, 4);

    BOK = button(this, "BOK", qor::Translate("dlgOkButton", "OK"), 190);
    BCANCEL = button(this, "BCANCEL", qor::Translate("dlgCancelButton", "Отмена"), 300);
    SetButtonModalResult(BOK, pm::cmOk);
    SetButtonModalResult(BCANCEL, pm::cmCancel);
    SetDefaultButton(BOK);

    LLANGUAGE = label(this, qor::Translate("wexcfgstr15", "Файл локализации:"), "LLANGUAGE", 8, 335, 170);
    EDLANGUAGE = edit(this, "EDLANGUAGE", 180, 330, 100);
    // A plain label that works as a button: the event filter installed below turns a click on it
    // into LLANGCHANGEOnClick.
    LLANGCHANGE = label(this, QStringLiteral("[...]"), "LLANGCHANGE", 290, 335, 30);

    for (QLabel* l : {LWALLPAPER, LCOLOR, LICONS, LLANGUAGE})
        l->setFont(bold);
    // These four widgets have no click signal of their own, so their mouse releases pass through
    // this form's eventFilter first.
    for (QWidget* clickable : std::initializer_list<QWidget*>{IWALLPAPER, SHCOLOR, SHGRADIENT, LLANGCHANGE}) {
        clickable->installEventFilter(this);
        clickable->setCursor(Qt::PointingHandCursor);
    }
}

// Pairs each radio button with the word that wex.cfg's wallpaperstyle holds. Reading checks the
// button whose word matches; saving takes the first checked button in this order. The order
// differs from the on-screen order.
std::array<TWexCfgForm::TStyleButton, 8> TWexCfgForm::StyleButtons() const
{
    return {{{RBCENTER, "center"},
             {RBTILE, "tile"},
             {RBSTRETCH, "stretch"},
             {RBGRADIENT, "vgradient"},
             {RBLU, "lefttop"},
             {RBRU, "righttop"},
             {RBLB, "leftbottom"},
             {RBRB, "rightbottom"}}};
}

bool TWexCfgForm::eventFilter(QObject* watched, QEvent* event)
{
    // A click counts only when the left button is released inside the widget, so a press dragged
    // off the widget and released elsewhere does nothing.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && static_cast<QWidget*>(watched)->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        if (watched == IWALLPAPER)
            IWALLPAPEROnClick();
        else if (watched == SHCOLOR)
            SHCOLOROnClick();
        else if (watched == SHGRADIENT)
            SHGRADIENTOnClick();
        else if (watched == LLANGCHANGE)
            LLANGCHANGEOnClick();
        // The click is consumed, so the watched widget itself never sees this release.
        return true;
    }
    return pm::TForm::eventFilter(watched, event);
}

void TWexCfgForm::IWALLPAPEROnClick()
{
    // Every kind the desktop can show, PNG among them.
    QString name = qor::ExecOpenDialog(qor::Translate("qpOpenFile", "Открытие файла"), QStringLiteral("c:\\"),
                                       qor::Translate("wexcfgstr14", "Рисунки") + QStringLiteral(" (") + PictureMasks()
                                           + QStringLiteral(")|"));
    if (name.isEmpty())
        return;
    // Any extension other than ".bmp" goes through ConvertPicture, and its result replaces the
    // chosen name.
    if (LowerExtension(name) != u".bmp")
        // Empty when no conversion could run; transparent parts on the desktop colour chosen.
        name = ConvertPicture(m_programFolder, name, nullptr, pm::ColorToRGB(FCOLOR1));
    // A conversion that made nothing leaves the choice as it was.
    if (name.isEmpty() || !os2::IsPresent(name))
        return;
    // FWALLPAPER changes only after the picture has loaded. On failure, both the preview and the
    // stored name keep their previous values.
    try {
        IWALLPAPER->SetPicture(pm::LoadBitmapFile(name));
    } catch (const pm::Exception&) {
        pm::MessageBox(qor::Translate("wexPictureNotRead", "Рисунок не удалось прочитать:") + u'\n' + name, pm::mtError,
                       pm::mbOkButton, this);
        return;
    }
    FWALLPAPER = name;
}

void TWexCfgForm::SHCOLOROnClick()
{
    // Both swatches share ChooseColor, each with the field that its colour is saved from.
    ChooseColor(SHCOLOR, FCOLOR1);
}

void TWexCfgForm::SHGRADIENTOnClick()
{
    ChooseColor(SHGRADIENT, FCOLOR2);
}

void TWexCfgForm::ChooseColor(qor::TShape* swatch, pm::TColor& field)
{
    // The colour dialog starts without the colour the swatch shows.
    pm::TColor color = 0;
    // When the colour dialog is cancelled, neither the swatch nor the field changes.
    if (!qor::ExecColorDlg(color))
        return;
    // The swatch and the field are set together, so the swatch always shows the colour that will
    // be saved.
    swatch->SetBrushColor(color);
    field = color;
}

void TWexCfgForm::LLANGCHANGEOnClick()
{
    // The home folder as an OS/2 path, also when QOR_HOME names a host folder.
    QString home = qor::HomeFolder();
    // Ensures the separator, so that for example "C:\QOR" becomes "C:\QOR\Languages\" rather than
    // "C:\QORLanguages\".
    if (!home.endsWith(u'\\'))
        home += u'\\';
    const QString name = qor::ExecOpenDialog(qor::Translate("qpOpenFile", "Открытие файла"),
                                             home + QStringLiteral("Languages\\"), QStringLiteral("NLS (*.nls)|"));
    if (name.isEmpty())
        return;
    // The file's name without its ".nls".
    const QString file = NamePartOf(name);
    // Drops the last four characters whatever they are. For example, "English.nls" becomes
    // "English"; the qMax guard turns a name shorter than four characters into an empty text
    // instead of a negative count.
    EDLANGUAGE->setText(file.left(qMax<qsizetype>(0, file.size() - 4)));
}

// Returns 0 when both configuration files were written, and 1 when the dialog was cancelled or any
// write failed.
uint16_t RunSettingsDialog(const QString& Wallpaper, QWidget* desktop, const QString& programFolder)
{
    TWexCfgForm dialog(desktop, programFolder);
    dialog.FWALLPAPER = Wallpaper;

    // The stored wallpaper name is resolved against the program folder. The preview is shown only
    // when the name is not empty and that file exists.
    const QString preview = ProgramFolderFile(programFolder, Wallpaper);
    if (!Wallpaper.isEmpty() && os2::IsPresent(preview))
        dialog.IWALLPAPER->SetPicture(pm::TryLoadBitmapFile(preview));

    dialog.FCOLOR1 = qor::ReadConfigLong(WexCfgName(), QStringLiteral("desktopcolor"));
    dialog.SHCOLOR->SetBrushColor(dialog.FCOLOR1);
    dialog.FCOLOR2 = qor::ReadConfigLong(WexCfgName(), QStringLiteral("secondcolor"));
    dialog.SHGRADIENT->SetBrushColor(dialog.FCOLOR2);
    dialog.EDICONS->setText(qor::ReadConfigValue(WexCfgName(), QStringLiteral("iconsize")));
    dialog.EDLANGUAGE->setText(qor::ReadConfigValue(GeneralCfgName(), QStringLiteral("language")));

    // The stored word is kept. When it matches no button, nothing is checked and the same word is
    // written back on OK.
    QString style = qor::ReadConfigValue(WexCfgName(), QStringLiteral("wallpaperstyle"));
    for (const TWexCfgForm::TStyleButton& b : dialog.StyleButtons()) {
        if (style == QLatin1String(b.word))
            b.button->setChecked(true);
    }

    // Cancel returns before any file is touched.
    if (dialog.ShowModal() != pm::cmOk)
        return 1;

    // No button chosen: the word read before is written back as it was.
    for (const TWexCfgForm::TStyleButton& b : dialog.StyleButtons()) {
        if (b.button->isChecked()) {
            style = QLatin1String(b.word);
            break;
        }
    }
    TWexSettings settings;
    settings.DesktopColor = dialog.FCOLOR1;
    settings.SecondColor = dialog.FCOLOR2;
    settings.Wallpaper = dialog.FWALLPAPER;
    settings.WallpaperStyle = style;
    // The screen saver and its time are not part of this dialog. They are read back from wex.cfg
    // so that the file, rewritten whole, keeps them.
    settings.ScreenSaver = qor::ReadConfigValue(WexCfgName(), QStringLiteral("screensaver"));
    const QStringList wexLines =
        WexCfgLines(settings, dialog.EDICONS->text(), qor::ReadConfigValue(WexCfgName(), QStringLiteral("savertime")),
                    TEmptyTexts::Kept);
    const QStringList generalLines = GeneralCfgLines(dialog.EDLANGUAGE->text());

    QStringList failures;
    // Both files are attempted even when the first one fails. Each failure adds its path and
    // result code to a single message, so a failed wex.cfg write still leaves the language saved.
    for (const auto& [name, lines] : {std::pair{WexCfgName(), &wexLines}, std::pair{GeneralCfgName(), &generalLines}}) {
        const os2::APIRET rc = qor::SaveConfigFile(name, *lines);
        if (rc != os2::NO_ERROR)
            failures << qor::SettingsFolder() + name + u' ' + qor::Translate("dlgErrorCode", "Код ошибки:") + u' '
                            + QString::number(rc);
    }
    if (!failures.isEmpty()) {
        pm::MessageBox(qor::Translate("wexSettingsNotSaved", "Настройки не записаны в файл:") + u'\n'
                           + failures.join(u'\n'),
                       pm::mtError, pm::mbOkButton, desktop);
        return 1;
    }
    return 0;
}

void TMainForm::MenuItem9OnClick()
{
    // The desktop reloads its settings only after both files were saved. On cancel or on a failed
    // write, it keeps what it shows.
    if (RunSettingsDialog(Wallpaper, this, m_programFolder) == 0)
        mReloadSettingsOnClick();
}

} // namespace wex
