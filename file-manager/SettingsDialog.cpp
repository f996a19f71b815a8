/*
 * Builds and runs the settings dialog over the main window's live settings. The constructor lays
 * out every control with the helpers below and wires the lists and buttons; each show re-reads the
 * captions, the tool settings and the theme folders. Moving through a theme list writes the name
 * straight into MainForm, so done() puts back the names saved at show when the dialog ends without
 * OK. bOKOnClick copies the fields into MainForm, relists the files when the order changed and
 * saves the settings.
 */
#include "file-manager/SettingsDialog.h"

#include "file-manager/BrenvikSettings.h"
#include "file-manager/MainForm.h"
#include "file-manager/ThemeFiles.h"

#include "controls/ListBox.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "linked-dialogs/QordlgsFrame.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Picture.h"
#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace brenvik {

namespace {

// The strip along the left edge.
constexpr pm::TColor StripColour = pm::clNavy;

// Names and positions a control and hands back the same pointer with its own type, so a new
// control can be made, placed and stored in one assignment, as edEditor is.
template <class T>
T* Place(T* control, const char* name, int left, int bottom, int width, int height)
{
    control->setObjectName(QLatin1String(name));
    pm::SetWindowPos(control, left, bottom, width, height);
    return control;
}

QLabel* NewLabel(QWidget* parent, const char* name, int left, int bottom, int width)
{
    auto* label = new QLabel(parent);
    // Plain text keeps a translated caption holding "<" from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return Place(label, name, left, bottom, width, 16);
}

QFrame* NewBevel(QWidget* parent, const char* name, int left, int bottom)
{
    auto* line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    pm::SetDecoration(line);
    return Place(line, name, left, bottom, 440, 5);
}

// A framed area that says it has no preview until its image shows one.
QLabel* NewPreview(QWidget* parent, const char* name, const char* imageName, const char* caption, int left,
                   QLabel** image)
{
    // The panel's own caption is the no-preview text; the image child covers it from 1,1 at 140 by
    // 80, one pixel inside the 142 by 82 frame, and starts hidden so the caption shows.
    auto* panel = new QLabel(QLatin1String(caption), parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    Place(panel, name, left, 158, 142, 82);
    *image = new QLabel(panel);
    (*image)->setScaledContents(true);
    Place(*image, imageName, 1, 1, 140, 80);
    (*image)->hide();
    return panel;
}

qor::TListBox* NewThemeList(QWidget* parent, const char* name, int left)
{
    auto* list = new qor::TListBox(parent);
    list->SetItemHeight(14);
    // Themes are the names of folders.
    list->SetTextsAreNames(true);
    return Place(list, name, left, 245, 160, 70);
}

QImage DialogPicture()
{
    pm::EnsureIconTheme();
    // A 32 by 32 transparent image, painted with the theme's "preferences-desktop-theme" icon, or
    // "preferences-system" when the theme lacks the first.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QIcon::fromTheme(QStringLiteral("preferences-desktop-theme"), QIcon::fromTheme(QStringLiteral("preferences-system")))
        .paint(&painter, image.rect());
    return image;
}

} // namespace

TThemeForm::TThemeForm(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("ThemeForm"));
    SetTextFit(true);
    setFont(qor::DialogFont());
    SetBorderIcons(0);
    SetPosition(pm::poScreenCenter);
    SetClientSize(492, 376);

    // The strip down the left edge: 70 wide and as tall as the 376-high client area, in
    // StripColour.
    Shape1 = new QFrame(this);
    Shape1->setAutoFillBackground(true);
    pm::SetColor(Shape1, StripColour);
    pm::SetDecoration(Shape1);
    Place(Shape1, "Shape1", 0, 0, 70, 376);
    // Its picture comes with the first show: the icon theme is costly to read at the start.
    Image1 = new QLabel(this);
    Place(Image1, "Image1", 20, 325, 32, 32);
    Label1 = NewLabel(this, "Label1", 75, 351, 400);
    Bevel1 = NewBevel(this, "Bevel1", 70, 340);
    Label2 = NewLabel(this, "Label2", 75, 321, 200);
    Label3 = NewLabel(this, "Label3", 280, 321, 200);
    BoxTheme = NewThemeList(this, "BoxTheme", 75);
    BoxITheme = NewThemeList(this, "BoxITheme", 280);
    // The design's captions, misspelling and all.
    pTheme = NewPreview(this, "pTheme", "imgTheme", "no prewiev", 75, &imgTheme);
    pITheme = NewPreview(this, "pITheme", "imgITheme", "no preview", 280, &imgITheme);

    Label4 = NewLabel(this, "Label4", 76, 136, 370);
    edEditor = Place(new QLineEdit(this), "edEditor", 76, 109, 370, 22);
    bEditor = Place(new QPushButton(QStringLiteral("..."), this), "bEditor", 450, 109, 25, 22);
    Label5 = NewLabel(this, "Label5", 76, 91, 370);
    edFinder = Place(new QLineEdit(this), "edFinder", 76, 65, 370, 22);
    bFinder = Place(new QPushButton(QStringLiteral("..."), this), "bFinder", 450, 63, 25, 22);
    Bevel2 = NewBevel(this, "Bevel2", 70, 50);

    cbNaturalOrder = Place(new QCheckBox(this), "cbNaturalOrder", 76, 17, 204, 22);
    bOK = Place(new QPushButton(this), "bOK", 286, 15, 90, 26);
    bCancel = Place(new QPushButton(this), "bCancel", 386, 15, 90, 26);
    // The handler runs before the result closes the dialog.
    connect(bOK, &QPushButton::clicked, this, &TThemeForm::bOKOnClick);
    SetButtonModalResult(bOK, pm::cmOk);
    SetButtonModalResult(bCancel, pm::cmCancel);
    SetDefaultButton(bOK);
    SetCancelButton(bCancel);

    // Only focus changes matter: they write the theme names into MainForm as the user moves; the
    // select handlers are empty.
    connect(BoxTheme, &qor::TListBox::OnItemFocus, this, &TThemeForm::BoxThemeOnItemFocus);
    connect(BoxITheme, &qor::TListBox::OnItemFocus, this, &TThemeForm::BoxIThemeOnItemFocus);
    connect(BoxTheme, &qor::TListBox::OnItemSelect, this, &TThemeForm::BoxThemeOnItemSelect);
    connect(BoxITheme, &qor::TListBox::OnItemSelect, this, &TThemeForm::BoxIThemeOnItemSelect);
    connect(bEditor, &QPushButton::clicked, this, &TThemeForm::bEditorOnClick);
    connect(bFinder, &QPushButton::clicked, this, &TThemeForm::bFinderOnClick);

    setTabOrder(edEditor, bEditor);
    setTabOrder(bEditor, edFinder);
    setTabOrder(edFinder, bFinder);
    setTabOrder(bFinder, BoxTheme);
    setTabOrder(BoxTheme, BoxITheme);
    setTabOrder(BoxITheme, cbNaturalOrder);
    setTabOrder(cbNaturalOrder, bOK);
    setTabOrder(bOK, bCancel);

    ThemeFormOnCreate();
}

void TThemeForm::ThemeFormOnCreate()
{
    SetBorderStyle(pm::bsDialog);
}

void TThemeForm::showEvent(QShowEvent* event)
{
    // Filled before the base show, so the window appears with this show's captions, settings and
    // lists.
    ThemeFormOnShow();
    pm::TForm::showEvent(event);
}

void TThemeForm::ThemeFormOnShow()
{
    // Only the first show loads the picture; later shows find it set.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap::fromImage(DialogPicture()));
    // The captions from one reading of the language files.
    const QStringList captions = qor::TranslateAll({
        {QStringLiteral("menuConfigQOR"), QStringLiteral("Настройка")},
        {QStringLiteral("qorBrenvik"), QStringLiteral("Бренвик")},
        {QStringLiteral("bkChooseTheme"), QStringLiteral("Выбеpите тему офоpмления")},
        {QStringLiteral("bkChooseITheme"), QStringLiteral("Выбеpите тему пиктогpамм")},
        {QStringLiteral("bkTextEditor"), QStringLiteral("Текстовый pедактоp")},
        {QStringLiteral("pFinderInfo2"), QStringLiteral("Утилита для поиска файлов и папок")},
        {QStringLiteral("dlgOkButton"), QStringLiteral("OK")},
        {QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")},
        {QStringLiteral("bkNaturalOrder"), QStringLiteral("~Числа в именах по величине")},
    });
    // The captions come back in the order asked for; each index here must match its entry above.
    setWindowTitle(captions[0]);
    Label1->setText(captions[1]);
    Label2->setText(captions[2]);
    Label3->setText(captions[3]);
    Label4->setText(captions[4]);
    Label5->setText(captions[5]);
    bOK->setText(captions[6]);
    bCancel->setText(captions[7]);
    // Only this caption carries a "~" and goes through pm::MnemonicText.
    cbNaturalOrder->setText(pm::MnemonicText(captions[8]));

    // Without a main window the colour, the saved names and the check box are untouched, and both
    // lists end up empty.
    TMainForm* main = MainForm;
    if (main) {
        pm::SetColor(this, pm::ColorOf(main));
        // Kept so done() can put these back when the dialog ends without OK.
        m_themeAtShow = main->ThemeName;
        m_iconThemeAtShow = main->IconThemeName;
    }
    // The tool fields come from the config file's TextUtil and FindUtil values, not from the
    // window's fields.
    edEditor->setText(qor::ReadConfigValue(BrenvikCfgName(), QStringLiteral("TextUtil")));
    if (main)
        cbNaturalOrder->setChecked(main->NaturalOrder);
    edFinder->setText(qor::ReadConfigValue(BrenvikCfgName(), QStringLiteral("FindUtil")));

    BoxTheme->ClearItems();
    BoxITheme->ClearItems();
    if (main) {
        for (const QString& theme : ThemeFolders(main->ProgramFolder())) {
            BoxTheme->Add(theme);
            BoxITheme->Add(theme);
        }
    }
    // No item is current, so no focus handler changes a theme until the user moves in a list.
    BoxTheme->SetItemIndex(-1);
    BoxITheme->SetItemIndex(-1);
    // A list that took the focus would make its first theme current at once.
    edEditor->setFocus();
}

// The file is the program folder + "Bitmaps\" + theme + "\preview.bmp": a program folder "C:\QOR\"
// and theme "Blue" give "C:\QOR\Bitmaps\Blue\preview.bmp".
void TThemeForm::ShowThemePreview(const QString& theme, QLabel* image)
{
    if (!MainForm)
        return;
    const QImage picture =
        pm::TryLoadBitmapFile(MainForm->ProgramFolder() + QStringLiteral("Bitmaps\\") + theme + QStringLiteral("\\preview.bmp"));
    if (picture.isNull())
        return;
    image->setPixmap(QPixmap::fromImage(picture));
    image->show();
}

void TThemeForm::BoxThemeOnItemFocus(int Index)
{
    // Index -1 means no current item and changes nothing; otherwise the theme name is changed in
    // MainForm at once, which done() undoes unless the result is OK.
    if (Index < 0 || !MainForm)
        return;
    MainForm->ThemeName = BoxTheme->ItemText(Index);
    ShowThemePreview(MainForm->ThemeName, imgTheme);
}

void TThemeForm::BoxIThemeOnItemFocus(int Index)
{
    if (Index < 0 || !MainForm)
        return;
    MainForm->IconThemeName = BoxITheme->ItemText(Index);
    ShowThemePreview(MainForm->IconThemeName, imgITheme);
}

// Selecting does nothing beyond what focusing did.
void TThemeForm::BoxThemeOnItemSelect(int) {}

void TThemeForm::BoxIThemeOnItemSelect(int) {}

void TThemeForm::ChooseProgram(QLineEdit* field)
{
    // The filter holds two "description (patterns)|" entries, programs then all files; the dialog
    // starts in the window's current folder, or with none when there is no main window.
    const QString chosen = qor::ExecOpenDialog(
        qor::Translate(QStringLiteral("qpOpenFile"), QStringLiteral("Открытие файла")),
        MainForm ? MainForm->CurrentFolder : QString(),
        qor::Translate(QStringLiteral("qpPrograms"), QStringLiteral("Программы"))
            + QStringLiteral(" (*.exe;*.com;*.cmd;*.bat)|")
            + qor::Translate(QStringLiteral("Vx3Str35"), QStringLiteral("Все файлы")) + QStringLiteral(" (*.*)|"));
    if (!chosen.isEmpty())
        field->setText(chosen);
}

void TThemeForm::bFinderOnClick()
{
    ChooseProgram(edFinder);
}

void TThemeForm::bEditorOnClick()
{
    ChooseProgram(edEditor);
}

void TThemeForm::bOKOnClick()
{
    TMainForm* main = MainForm;
    if (!main)
        return;
    // Written into MainForm before saving, so the window uses the new tools even when the save
    // fails.
    main->FindUtil = edFinder->text();
    main->TextUtil = edEditor->text();
    // Compared before the new value is stored; the file list is relisted only when the order
    // actually changed.
    const bool reorder = main->NaturalOrder != cbNaturalOrder->isChecked();
    main->NaturalOrder = cbNaturalOrder->isChecked();
    TBrenvikCfgState state = main->SettingsState();
    state.FindUtil = main->FindUtil;
    state.TextUtil = main->TextUtil;
    if (reorder)
        main->ListKeepingSelection();
    // A failed save shows the config path, but the dialog still closes with OK and the changes
    // stay in the window.
    if (SaveBrenvikCfg(state) != os2::NO_ERROR)
        main->ExecMsgDlgMainColor(
            qor::Translate(QStringLiteral("bkSettingsNotSaved"), QStringLiteral("Не удалось сохранить настройки:"))
                + QStringLiteral("\r\n") + qor::SettingsFolder() + BrenvikCfgName(),
            qor::Translate(QStringLiteral("menuConfigQOR"), QStringLiteral("Настройка")), nullptr);
}

void TThemeForm::done(int result)
{
    // Every result but cmOk restores the names saved at the last show; after OK the names last
    // focused in the lists remain.
    if (result != pm::cmOk && MainForm) {
        MainForm->ThemeName = m_themeAtShow;
        MainForm->IconThemeName = m_iconThemeAtShow;
    }
    pm::TForm::done(result);
}

} // namespace brenvik
