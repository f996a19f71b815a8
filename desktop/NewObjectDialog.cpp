/*
 * Builds the dialog in which the user types the nine lines of a new desktop object and hands them
 * to the desktop. The constructor lays out fixed-position widgets on a row grid through small
 * helpers, then wires the two browse buttons, OK and Cancel to their handlers. The captions start
 * as built-in texts. Each non-spontaneous show runs NewFormOnShow, which translates them and gives
 * the buttons their icons once. Lines gathers the field texts, and the browse handlers fill the
 * path fields. bOkOnClick checks that a program name is given, passes the lines to
 * TMainForm::AddNewDesktopObject, and hides the dialog only when that succeeds.
 */
#include "desktop/NewObjectDialog.h"

#include "desktop/DesktopFiles.h"
#include "desktop/DesktopWindow.h"
#include "desktop/FormPictures.h"

#include "controls/XplorBtn.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "linked-dialogs/QordlgsFrame.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/ShownPath.h"
#include "settings/Translate.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

namespace wex {

namespace {

// Client size in pixels; formHeight also places the button row 32 pixels above the bottom and the
// lower bevel 38 above it.
constexpr int formWidth = 422;
constexpr int formHeight = 315;
// Rows begin below the hint lines and Bevel1 (at 44) and are 28 apart, so row 3, the coordinates,
// has its top at 54 + 3 * 28 = 138.
constexpr int firstRowTop = 54;
constexpr int rowStep = 28;

int rowTop(int row)
{
    return firstRowTop + row * rowStep;
}

// The label keeps its natural size and position, and callers move or bound it; object names are
// taken from the C string as Latin-1 text.
QLabel* label(QWidget* parent, const QString& caption, const char* name)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A row's label at the left.
QLabel* rowLabel(QWidget* parent, const QString& caption, const char* name, int row)
{
    QLabel* l = label(parent, caption, name);
    // The 14-pixel label sits 4 pixels below the row top, centred against the 22-pixel edit boxes
    // beside it; row 0 gives top 58.
    pm::SetBoundsLeftTop(l, 5, rowTop(row) + 4, 210, 14);
    return l;
}

// Every field is 22 high; the text defaults to empty, and only the session-type field is given a
// starting value.
QLineEdit* field(QWidget* parent, const char* name, int left, int row, int width, const QString& text = QString())
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(edit, left, rowTop(row), width, 22);
    return edit;
}

qor::TExplorerButton* browseButton(QWidget* parent, const char* name, int row)
{
    auto* button = new qor::TExplorerButton(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(QStringLiteral("..."));
    // Browse buttons sit at x 385, just right of the 165-wide fields that start at 217 and end at
    // 382; they are one pixel lower and two shorter than the field.
    pm::SetBoundsLeftTop(button, 385, rowTop(row) + 1, 30, 20);
    return button;
}

qor::TBevel* line(QWidget* parent, const char* name, int top)
{
    auto* bevel = new qor::TBevel(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->SetShape(qor::TBevel::bsTopLine);
    // The line spans 404 pixels from x 9, so it ends at 413 and leaves 9 pixels at each side of
    // the 422-wide form.
    pm::SetBoundsLeftTop(bevel, 9, top, 404, 2);
    return bevel;
}

// Its picture is given when the form first shows: the icon theme is costly to read at the
// desktop's start.
QPushButton* button(QWidget* parent, const QString& caption, const char* name, int left, int width)
{
    auto* b = new QPushButton(pm::MnemonicText(caption), parent);
    b->setObjectName(QLatin1String(name));
    // Every button shares the bottom row: top at 315 - 32 = 283, 28 high, ending at 311 and
    // leaving 4 pixels below.
    pm::SetBoundsLeftTop(b, left, formHeight - 32, width, 28);
    return b;
}

} // namespace

// The desktop pointer serves both browse dialogs, for the program folder, and the OK handler, for
// adding the object; pm::TForm is given no owner.
TNewForm::TNewForm(TMainForm* desktop) : pm::TForm(nullptr), m_desktop(desktop)
{
    setObjectName(QStringLiteral("NewForm"));
    SetTextFit(true);
    SetBorderIcons(pm::biSystemMenu);
    SetPosition(pm::poScreenCenter);
    setFont(pm::PmFont(QStringLiteral("WarpSans Bold"), 9));
    setWindowIcon(QIcon(QPixmap::fromImage(NewObjectIcon())));
    setWindowTitle(QStringLiteral("Создание обьекта рабочего стола"));
    // The client size is set before the widgets are made, because they are placed at absolute
    // coordinates inside it.
    SetClientSize(formWidth, formHeight);

    // These built-in captions show only until the first showing replaces them with translated
    // texts.
    Label1 = label(this, QStringLiteral("Для создания нового обьекта на Рабочем столе КOR заполните"), "Label1");
    Label2 = label(this, QStringLiteral("форму. Изменения запишутся в файл конфигурации desktop.progs"), "Label2");
    Label1->move(7, 8);
    Label2->move(7, 24);
    Bevel1 = line(this, "Bevel1", 44);

    LType = rowLabel(this, QStringLiteral("Тип (APP/FOLDER)"), "LType", 0);
    edType = new QComboBox(this);
    edType->setObjectName(QStringLiteral("edType"));
    // Only the two types that OpenObjectRequest accepts are offered, with APP at index 0
    // preselected, so the type text matches one of them exactly.
    edType->addItems({QStringLiteral("APP"), QStringLiteral("FOLDER")});
    edType->setCurrentIndex(0);
    pm::SetBoundsLeftTop(edType, 217, rowTop(0), 200, 22);

    LCaption = rowLabel(this, QStringLiteral("Текст под пиктограммой"), "LCaption", 1);
    edText = field(this, "edText", 217, 1, 200);

    LBitmap = rowLabel(this, QStringLiteral("Пиктограмма (.ico)"), "LBitmap", 2);
    // This field is narrower (165) than the full-width fields (200), which leaves room for the
    // browse button in the same row.
    edBitmap = field(this, "edBitmap", 217, 2, 165);
    ExplorerButton1 = browseButton(this, "ExplorerButton1", 2);

    LCoords = rowLabel(this, QStringLiteral("Координаты на Рабочем Столе"), "LCoords", 3);
    // Each coordinate box is followed by its letter: X at 279 after edX (217 to 275), Y at 359
    // after edY (297 to 355).
    edX = field(this, "edX", 217, 3, 58);
    LPath1 = label(this, QStringLiteral("X"), "LPath1");
    pm::SetBoundsLeftTop(LPath1, 279, rowTop(3) + 4, 12, 14);
    edY = field(this, "edY", 297, 3, 58);
    LPath2 = label(this, QStringLiteral("Y"), "LPath2");
    pm::SetBoundsLeftTop(LPath2, 359, rowTop(3) + 4, 12, 14);

    LName = rowLabel(this, QStringLiteral("Полное Имя (Диск:\\Путь\\Имя)"), "LName", 4);
    edName = field(this, "edName", 217, 4, 165);
    ebPath = browseButton(this, "ebPath", 4);

    LPath = rowLabel(this, QStringLiteral("Путь"), "LPath", 5);
    edPath = field(this, "edPath", 217, 5, 200);
    LParams = rowLabel(this, QStringLiteral("Параметры запуска"), "LParams", 6);
    edParams = field(this, "edParams", 217, 6, 200);
    LParams1 = rowLabel(this, QStringLiteral("Тип сессии"), "LParams1", 7);
    // Session type starts at "0", the type StartSessionType keeps as the default.
    edSesType = field(this, "edSesType", 217, 7, 200, QStringLiteral("0"));

    Bevel2 = line(this, "Bevel2", formHeight - 38);
    bOk = button(this, QStringLiteral("~Ok"), "bOk", 213, 86);
    bCancel = button(this, QStringLiteral("Отмена"), "bCancel", 314, 100);
    SetDefaultButton(bOk);
    SetCancelButton(bCancel);

    // Tab moves through the entry fields from top to bottom, then to OK and Cancel, and only then
    // to the two browse buttons; each setTabOrder call links one widget to the next.
    QWidget* const order[] = {edType, edText, edBitmap, edX, edY, edName, edPath,
                              edParams, edSesType, bOk, bCancel, ExplorerButton1, ebPath};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(ExplorerButton1, &QAbstractButton::clicked, this, &TNewForm::ExplorerButton1OnClick);
    connect(ebPath, &QAbstractButton::clicked, this, &TNewForm::ebPathOnClick);
    connect(bOk, &QAbstractButton::clicked, this, &TNewForm::bOkOnClick);
    connect(bCancel, &QAbstractButton::clicked, this, &TNewForm::bCancelOnClick);
}

TNewForm::~TNewForm() = default;

void TNewForm::showEvent(QShowEvent* event)
{
    // The show event of a showing, not the window coming back on the screen.
    if (!event->spontaneous())
        NewFormOnShow();
    // The base handler runs after the texts are refreshed, and the position switches to poDesigned
    // only after it.
    pm::TForm::showEvent(event);
    // Centred when it first shows; later showings leave it where the user put it.
    SetPosition(pm::poDesigned);
}

// Re-reads every caption through qor::Translate by its key, with the built-in text as the second
// argument, so a language change reaches the dialog at its next showing; the fields keep their
// contents.
void TNewForm::NewFormOnShow()
{
    setWindowTitle(qor::Translate("wexCreateCaption", "Создание обьекта рабочего стола"));
    const struct {
        QLabel* target;
        const char* key;
        const char* text;
    } captions[] = {
        {Label1, "wexCreate1", "Для создания нового обьекта на Рабочем столе КOR заполните"},
        {Label2, "wexCreate2", "форму. Изменения запишутся в файл конфигурации desktop.progs"},
        {LType, "wexCreate3", "Тип (APP/FOLDER)"},
        {LCaption, "wexCreate4", "Текст под пиктограммой"},
        {LBitmap, "wexCreate5", "Пиктограмма (.ico)"},
        {LCoords, "wexCreate6", "Координаты на Рабочем Столе"},
        {LName, "wexCreate7", "Полное Имя (Диск:\\Путь\\Имя)"},
        {LPath, "wexCreate8", "Путь"},
        {LParams, "wexCreate9", "Параметры запуска"},
        {LParams1, "wexCreate10", "Тип сессии"},
    };
    for (const auto& c : captions)
        c.target->setText(qor::Translate(c.key, c.text));
    // The two lines of the hint are as wide as their texts.
    Label1->adjustSize();
    Label2->adjustSize();
    // OK and Cancel get their icons together, so testing OK alone tells whether the style has been
    // asked yet; this happens on the first showing only.
    if (bOk->icon().isNull()) {
        bOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
        bCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    }
    bOk->setText(pm::MnemonicText(qor::Translate("dlgOkButton", "ОК")));
    bCancel->setText(pm::MnemonicText(qor::Translate("dlgCancelButton", "Отмена")));
}

// The nine values come in the order the fields stand on the form; bOkOnClick picks the program
// name out of them by dolFileName.
TDesktopObjectLines TNewForm::Lines() const
{
    // The path fields show a chosen path as names are shown and give the path itself back.
    return {edType->currentText(), edText->text(), pm::ShownFieldPath(edBitmap), edX->text(), edY->text(),
            pm::ShownFieldPath(edName), pm::ShownFieldPath(edPath), edParams->text(), edSesType->text()};
}

void TNewForm::ExplorerButton1OnClick()
{
    // The icon browser opens in the shipped icons folder below the program folder, offering only
    // .ico files.
    const QString chosen = qor::ExecOpenDialog(
        qor::Translate("qpChoosePictogram", "Выберите пиктограмму"), m_desktop->ProgramFolder() + ShippedIconsFolder(),
        qor::Translate("qpPictograms", "Пиктограммы") + QStringLiteral(" (*.ico)|"));
    // Cancelled, the dialog gives an empty text: the field is emptied.
    pm::SetShownPath(edBitmap, IconLineForChosenFile(m_desktop->ProgramFolder(), chosen));
}

void TNewForm::ebPathOnClick()
{
    const QString chosen = qor::ExecOpenDialog(
        qor::Translate("qpOpenFile", "Открытие файла"), m_desktop->ProgramFolder() + ShippedIconsFolder(),
        qor::Translate("qpPrograms", "Программы") + QStringLiteral(" (*.exe;*.com;*.cmd;*.bat)|"));
    // One choice fills two fields: the full program path goes into edName and its folder part into
    // edPath, so the program also gets its working folder.
    pm::SetShownPath(edName, chosen);
    pm::SetShownPath(edPath, FolderPartOf(chosen));
}

void TNewForm::bOkOnClick()
{
    // An object that names no program or folder would open nothing: none is made, the
    // user is told, and the dialog stays open to fill it in.
    const TDesktopObjectLines lines = Lines();
    // Whitespace alone counts as empty, so "  " is refused just like "".
    if (lines[dolFileName].trimmed().isEmpty()) {
        // The message names the field by LName's current, already translated caption, so it
        // matches what the user sees.
        pm::MessageBox(qor::Translate("wexNoObjectName", "Не указана программа или папка: заполните поле \"%1\". "
                                                     "Объект не создан.")
                           .arg(LName->text()),
                       pm::mtError, pm::mbOkButton, this);
        edName->setFocus();
        return;
    }
    // A field with a line break builds nothing and is named; the dialog stays open for it.
    if (m_desktop->AddNewDesktopObject(lines, this))
        hide();
}

// Cancel hides the dialog without reading or resetting the fields.
void TNewForm::bCancelOnClick()
{
    hide();
}

void TMainForm::mNewObjectOnClick()
{
    // MakeForms runs first so that NewForm exists before it is used.
    MakeForms();
    // Its show event translates the texts again, also when it is open already.
    if (NewForm->isVisible())
        NewForm->NewFormOnShow();
    else
        NewForm->show();
    // Both cases end here, so a dialog that is open but covered by other windows is brought
    // forward and given focus.
    NewForm->raise();
    NewForm->activateWindow();
}

} // namespace wex
