/*
 * Implements the compact bar and the clickable label it uses. TShortForm keeps a reference to the
 * full window. It passes the menu's commands, the view item, and the close and full-size buttons
 * on to that window, but it does the look-ups itself through the full window's dictionaries.
 * Pressing the arrow label or bGo shows the first match's headword and translation, and typing
 * does the same while auto search is checked. On each show it copies the auto-search check from
 * the full window, restores its height, activates itself and focuses the word field. Since the bar
 * has no title bar, it is moved by dragging its client area, and it paints its own bevel and field
 * frames.
 */
#include "small-programs/mereth/CompactBar.h"

#include "small-programs/mereth/FormParts.h"
#include "small-programs/mereth/FullWindow.h"
#include "small-programs/mereth/Pictures.h"

#include "controls/XplorBtn.h"
#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace mereth {

namespace {

// Makes a borderless white field, 220 by 20, at the bar's left. With a custom context-menu policy
// the field only emits customContextMenuRequested, so the bar can pop up its own menu instead of
// the standard one.
QLineEdit* NewField(QWidget* bar, const char* name, int top)
{
    auto* field = new QLineEdit(bar);
    field->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(field, 6, top, 220, 20);
    field->setFrame(false);
    pm::SetColor(field, pm::clWhite);
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    return field;
}

} // namespace

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Emits only when button 1 is released inside the label. Pressing on the label and releasing
    // elsewhere does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit OnClick();
}

TShortForm::TShortForm(TFullForm& fullForm) : m_full(fullForm)
{
    setObjectName(QStringLiteral("ShortForm"));
    setWindowTitle(qor::Translate("MerethShortCaption", "Англо-Русский словарь КОР"));
    SetClientSize(BarWidth, BarHeight);
    pm::SetColor(this, 15391166);

    edEng = NewField(this, "edEng", 5);
    edEng->setToolTip(qor::Translate("MerethEnglishWord", "Английское слово"));
    // The bar has no labels: its fields are named as the full window labels them.
    edEng->setAccessibleName(edEng->toolTip());
    // The filter lets eventFilter see this field's focus-in and make bGo the default button.
    edEng->installEventFilter(this);
    pMenuEng = new QMenu(this);
    mPaste1 = AddMenuItem(pMenuEng, "mPaste1", qor::Translate("MerethPaste", "Вставить"));
    connect(edEng, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pMenuEng->popup(edEng->mapToGlobal(at)); });

    // Clicking this label runs the same look-up as bGo.
    Label1 = new TClickLabel(QString(QChar(0x2794)), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont arrowFont = Label1->font();
    arrowFont.setPointSize(12);
    Label1->setFont(arrowFont);
    // The glyph's line is taller than the design's 18 pixels: it takes the room up to the fields.
    pm::SetBoundsLeftTop(Label1, 6, 26, 18, 20);
    Label1->setCursor(Qt::PointingHandCursor);

    // Shows the headword found by the last look-up; it stays hidden until the first look-up.
    LabHint = new QLabel(this);
    LabHint->setObjectName(QStringLiteral("LabHint"));
    pm::SetPenColor(LabHint, 8421504);
    pm::SetBoundsLeftTop(LabHint, 26, 28, 200, 16);
    LabHint->hide();

    edRu = NewField(this, "edRu", 49);
    edRu->setReadOnly(true);
    edRu->setAccessibleName(qor::Translate("MerethRussianWord", "Русский перевод"));
    pMenuRu = new QMenu(this);
    mCopy1 = AddMenuItem(pMenuRu, "mCopy1", qor::Translate("MerethCopy", "Копировать"));
    mOpenIn = AddMenuItem(pMenuRu, "mOpenIn", qor::Translate("MerethView", "Просмотр"));
    connect(edRu, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pMenuRu->popup(edRu->mapToGlobal(at)); });

    const struct {
        qor::TExplorerButton** button;
        const char* name;
        QString hint;
        TPicture picture;
    } buttons[] = {
        {&bClose, "bClose", qor::Translate("MerethExit", "Выход"), TPicture::Close},
        {&bMenu, "bMenu", qor::Translate("MerethHintMenu", "Меню программы"), TPicture::SmallMenu},
        {&bFullSize, "bFullSize", qor::Translate("MerethFullMode", "Полный режим"), TPicture::FullSize},
    };
    // The buttons stack down the right edge at x 231 (255 - 24), with tops at 4, 27 and 50. Each
    // is 20 high with 3 pixels between them, so the last one ends at 70, inside the 75-pixel bar.
    int top = 4;
    for (const auto& b : buttons) {
        *b.button = NewExplorerButton(this, b.name, QRect(BarWidth - 24, top, 20, 20), b.hint, b.picture);
        top += 23;
    }

    // Enter in the word field presses this button; it lies outside the bar.
    bGo = NewEnterButton(this, "bGo");

    pMenu = new QMenu(this);
    pMenu->setObjectName(QStringLiteral("pMenu"));
    mAutoSearch = AddMenuItem(pMenu, "mAutoSearch", qor::Translate("MerethAutoSearch", "Авто поиск"), true);
    mOnTop = AddMenuItem(pMenu, "mOnTop", qor::Translate("MerethOnTop", "Поверх других окон"), true);
    mAddWord = AddMenuItem(pMenu, "mAddWord", qor::Translate("MerethAddWord", "Добавить слово"));
    mFullMode = AddMenuItem(pMenu, "mFullMode", qor::Translate("MerethFullMode", "Полный режим"));
    mAbout = AddMenuItem(pMenu, "mAbout", qor::Translate("menuAbout", "Информация о продукте"));
    mExit1 = AddMenuItem(pMenu, "mExit1", qor::Translate("MerethExit", "Выход"));

    connect(Label1, &TClickLabel::OnClick, this, &TShortForm::bGoOnClick);
    connect(bGo, &QAbstractButton::clicked, this, &TShortForm::bGoOnClick);
    connect(edEng, &QLineEdit::textChanged, this, &TShortForm::edEngOnChange);
    connect(mOpenIn, &QAction::triggered, this, &TShortForm::mOpenInOnClick);
    connect(mCopy1, &QAction::triggered, this, &TShortForm::mCopy1OnClick);
    connect(mPaste1, &QAction::triggered, this, &TShortForm::mPaste1OnClick);
    connect(bMenu, &QAbstractButton::clicked, this, &TShortForm::bMenuOnClick);
    // The two checkable items pass their new state straight to the full window.
    connect(mAutoSearch, &QAction::triggered, this, [this](bool on) { m_full.SetAutoSearch(on); });
    connect(mOnTop, &QAction::triggered, this, [this](bool on) { m_full.SetStayOnTop(on); });
    connect(mAddWord, &QAction::triggered, this, [this] { m_full.AddWord(); });
    connect(mFullMode, &QAction::triggered, this, [this] { m_full.SwitchToFullForm(); });
    connect(bFullSize, &QAbstractButton::clicked, this, [this] { m_full.SwitchToFullForm(); });
    connect(mAbout, &QAction::triggered, this, [this] { m_full.ShowAbout(); });
    connect(mExit1, &QAction::triggered, this, [this] { m_full.ExitProgram(); });
    connect(bClose, &QAbstractButton::clicked, this, [this] { m_full.ExitProgram(); });

    ShortFormOnCreate();
}

TShortForm::~TShortForm() = default;

void TShortForm::ShortFormOnCreate()
{
    SetBorderStyle(pm::bsStealth);
}

void TShortForm::showEvent(QShowEvent* event)
{
    pm::TForm::showEvent(event);
    ShortFormOnShow();
}

void TShortForm::ShortFormOnShow()
{
    // The full window's auto-search item holds the state; the bar's check is refreshed from it
    // each time the bar is shown.
    mAutoSearch->setChecked(m_full.mAutoSearch1->isChecked());
    // Only the height is reset; a width changed elsewhere is kept.
    if (height() != BarHeight)
        SetClientSize(width(), BarHeight);
    m_full.KeepOnTop(this);
    activateWindow();
    edEng->setFocus();
}

bool TShortForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only edEng's focus-in is acted on. The event still goes to the base filter in every case, so
    // nothing is swallowed here.
    if (watched == edEng && event->type() == QEvent::FocusIn)
        edEngOnEnter();
    return pm::TForm::eventFilter(watched, event);
}

void TShortForm::edEngOnEnter()
{
    SetDefaultButton(bGo);
}

void TShortForm::bGoOnClick()
{
    // An empty field is not looked up, and the translation and hint shown stay as they were.
    if (edEng->text().isEmpty())
        return;
    // The look-up starts from the current hint. When nothing matches, LookupWordShort leaves
    // headword unchanged, so the old hint is shown again next to an empty translation. For
    // example, after "cat" was found, a query that matches nothing keeps "cat" in the hint.
    QString headword = LabHint->text();
    const QString translation = m_full.Dictionaries().LookupWordShort(edEng->text(), headword);
    edRu->setText(translation);
    edRu->setToolTip(translation);
    LabHint->setText(headword);
    LabHint->show();
}

void TShortForm::edEngOnChange()
{
    // Clearing the field, or typing while auto search is off, only hides the hint; the translation
    // field keeps its text. Unlike bGoOnClick, this path sets no tooltip.
    if (edEng->text().isEmpty() || !mAutoSearch->isChecked()) {
        LabHint->hide();
        return;
    }
    QString headword = LabHint->text();
    edRu->setText(m_full.Dictionaries().LookupWordShort(edEng->text(), headword));
    LabHint->setText(headword);
    LabHint->show();
}

void TShortForm::mOpenInOnClick()
{
    if (edEng->text().isEmpty())
        return;
    // The translation field holds the senses divided by two blanks; they are split into lines here
    // for the view window.
    m_full.OpenViewWindow(LabHint->text(), SplitSenses(edRu->text()));
}

void TShortForm::mCopy1OnClick()
{
    edRu->copy();
}

void TShortForm::mPaste1OnClick()
{
    edEng->paste();
}

void TShortForm::bMenuOnClick()
{
    pMenu->popup(QCursor::pos());
}

void TShortForm::closeEvent(QCloseEvent* event)
{
    if (!ShortFormOnCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool TShortForm::ShortFormOnCloseQuery()
{
    // Closing a visible bar exits the whole program through the full window. A hidden bar closes
    // without that. The close is accepted in both cases.
    if (isVisible())
        m_full.ExitProgram();
    return true;
}

void TShortForm::mousePressEvent(QMouseEvent* event)
{
    // Remembered in the bar's own coordinates, so a drag keeps the same point of the bar under the
    // pointer.
    m_grab = event->position().toPoint();
    pm::TForm::mousePressEvent(event);
}

void TShortForm::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(pos() + event->position().toPoint() - m_grab);
    pm::TForm::mouseMoveEvent(event);
}

void TShortForm::paintEvent(QPaintEvent* event)
{
    pm::TForm::paintEvent(event);
    QPainter p(this);
    // The bevel along the edges.
    p.setPen(pm::ToQColor(pm::clWhite));
    // White top and left edges with gray bottom and right edges give the strip a raised look.
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(pm::ToQColor(pm::clGray));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    // This painter is ended before DrawBlueFrame is handed the widget, since Qt allows only one
    // active QPainter on a paint device at a time.
    p.end();
    DrawBlueFrame(this, edEng->geometry());
    DrawBlueFrame(this, edRu->geometry());
}

} // namespace mereth
