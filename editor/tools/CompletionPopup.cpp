/*
 * Shows a small popup listing code completions and inserts the chosen one at the caret of an
 * editor window. The completions are read from text files in the program folder's DLL\CodeInsight
 * folder. ExecCodeInsight clears the last choice, stores the frame and window used for placement,
 * and runs the form modally. While it is shown, the form places itself beside the caret, each of
 * three labels reloads the list from its own file, and a selection, a double click or Esc sets the
 * modal result. A non-empty choice then goes through MakeInsText, which turns each " - " into two
 * line breaks and cuts off a trailing " |" comment, before InsertCompletion writes it into the
 * window.
 */
#include "editor/tools/CompletionPopup.h"

#include "editor/EditorWindow.h"

#include "controls/ListBox.h"
#include "platform/os/Paths.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/os/TextFile.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace editor {

namespace {

constexpr int MaxItemLength = 255;
const QLatin1String Break(" - ");
const QLatin1String Comment(" |");

} // namespace

// Changes s in place and returns it. "a - b" becomes "a\r\n\r\n - b", and the break, now found
// four characters later, is removed to give "a\r\n\r\nb". The loop then looks for the next break.
// The 255-character limit is applied after each insertion, so a long item can lose its tail.
QString MakeInsText(QString& s)
{
    for (qsizetype at = s.indexOf(Break); at >= 0; at = s.indexOf(Break)) {
        s.insert(at, QLatin1String("\r\n\r\n"));
        s = os2::LimitChars(s, MaxItemLength);
        // The same occurrence, now four characters further on; gone when the cut took it.
        const qsizetype again = s.indexOf(Break);
        if (again < 0)
            break;
        s.remove(again, Break.size());
    }
    // The comment is cut only after all breaks are handled, and everything from " |" to the end
    // goes.
    const qsizetype comment = s.indexOf(Comment);
    if (comment >= 0)
        s.truncate(comment);
    return s;
}

// The item is copied, so the caller's string is left unchanged. It returns false, with nothing
// inserted, when the text comes out empty or the window is read-only.
bool InsertCompletion(TEditorModel& window, const QString& item)
{
    QString text = item;
    MakeInsText(text);
    // The window's own insertion leaves the read-only check to its callers.
    if (text.isEmpty() || window.GetReadOnly())
        return false;
    window.BeforeEdit();
    window.InsertTextAtCaret(text);
    window.Deselect();
    return true;
}

TInsForm::TInsForm(QWidget* owner, const QString& programFolder)
    : pm::TForm(owner)
    , m_programFolder(programFolder.isEmpty() ? os2::ProgramFolder() : programFolder)
{
    setWindowTitle(QString());
    SetBorderIcons(0);
    SetClientSize(250, 250);
    const QFont font = pm::PmFont(QStringLiteral("WarpSans Bold"), 9);

    // An 18-pixel bar of three labels sits at the top, the list fills the remaining 232 pixels,
    // and a bevel is drawn over both.
    tBar = new QWidget(this);
    tBar->setFont(font);
    tBar->setGeometry(0, 0, 250, 18);
    pm::SetAlign(tBar, pm::alTop);
    const auto newLabel = [this](const QString& caption, int left) {
        auto* label = new QLabel(caption, tBar);
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, QColor(204, 204, 204));
        label->setPalette(pal);
        label->adjustSize();
        label->setGeometry(left, 2, label->width(), 14);
        label->setCursor(Qt::PointingHandCursor);
        // The labels have no click signal; a left-button release on one reaches eventFilter, which
        // reloads the list.
        label->installEventFilter(this);
        return label;
    };
    bHTML = newLabel(QStringLiteral("HTML"), 4);
    bPHP = newLabel(QStringLiteral("PHP"), 50);
    bIPF = newLabel(QStringLiteral("IPF"), 90);

    InsBox = new qor::TListBox(this);
    InsBox->setFont(font);
    InsBox->SetItemHeight(14);
    QPalette pal = InsBox->palette();
    pal.setColor(QPalette::Text, QColor(0, 0, 255));
    InsBox->setPalette(pal);
    InsBox->setGeometry(0, 18, 250, 232);
    pm::SetAlign(InsBox, pm::alClient);
    connect(InsBox, &qor::TListBox::OnItemSelect, this, [this](int index) { INSBOXONITEMSELECT(index); });
    // Double clicks land on the list's viewport, not the list itself, so the filter is placed
    // there.
    InsBox->viewport()->installEventFilter(this);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Raised above the list, the bevel draws its frame on top yet lets every click through.
    Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Bevel1->setGeometry(0, 0, 250, 250);
    pm::SetAlign(Bevel1, pm::alFrame);
    Bevel1->raise();

    OnTranslateShortCut = [this](pm::TForm*, pm::TKeyCode& keyCode, bool keyDown) {
        INSFORMONTRANSLATESHORTCUT(keyCode, keyDown);
    };
    INSFORMONCREATE();
}

TInsForm::~TInsForm() = default;

QString TInsForm::ListFileName(const QString& name) const
{
    // The program folder ends in "\" already; the doubled backslash reads as one.
    return m_programFolder + QLatin1String("\\DLL\\CodeInsight\\") + name;
}

// The list is cleared first, so a file that cannot be read leaves it empty. The result tells
// whether the read worked.
bool TInsForm::LoadList(const QString& name)
{
    InsBox->ClearItems();
    QStringList items;
    const bool read = os2::TextLineReader::readAll(os2::FullPath(ListFileName(name)), &items, {});
    InsBox->BeginUpdate();
    for (const QString& item : std::as_const(items))
        InsBox->Add(item);
    InsBox->EndUpdate();
    return read;
}

// Both pointers are read when the form is shown, so this must come before ShowModal.
void TInsForm::SetPlacement(QWidget* frame, TEditor2* window)
{
    m_frame = frame;
    m_window = window;
}

void TInsForm::INSFORMONCREATE()
{
    SetBorderStyle(pm::bsStealthSize);
    // A missing list leaves the popup empty; the program starts all the same.
    LoadList(QStringLiteral("HTML.txt"));
}

void TInsForm::INSFORMONSHOW()
{
    if (!m_window)
        return;
    // The caret's column in the text, not in the window: a window scrolled sideways puts
    // the popup further right.
    const int caretX = m_window->ScreenPosToPoint({m_window->CaretPos.Line, m_window->CaretPos.Column}).x;
    // The window's top-left corner in screen terms, or, inside a frame, the frame's position plus
    // the window's offset in it. For example, a frame at (100, 50) with the window at (4, 30) in
    // it gives (104, 80).
    QPoint base = m_window->mapToGlobal(QPoint(0, 0));
    if (m_frame)
        base = m_frame->pos() + m_frame->mapFromGlobal(base);
    int left = base.x() + caretX + 10;
    // The popup sits 10 pixels right of the caret and a fixed 110 pixels below the window's top,
    // whatever the caret line.
    int top = base.y() + 110;
    const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QSize outer = OuterSize();
    if (screen) {
        // Only the bottom is kept on screen: with a bottom of 768 and an outer height of 250, top
        // is at most 518.
        const int bottom = screen->geometry().bottom() + 1;
        if (top + outer.height() > bottom)
            top = bottom - outer.height();
    }
    move(left, top);
}

void TInsForm::showEvent(QShowEvent* event)
{
    INSFORMONSHOW();
    // The position is set before the base class shows the form.
    pm::TForm::showEvent(event);
}

void TInsForm::BHTMLONCLICK()
{
    LoadList(QStringLiteral("HTML.txt"));
}

void TInsForm::BPHPONCLICK()
{
    LoadList(QStringLiteral("PHP.txt"));
}

void TInsForm::BIPFONCLICK()
{
    LoadList(QStringLiteral("IPF.txt"));
}

void TInsForm::TakeItem(int index)
{
    // A double click with no item chosen (an empty list) takes nothing.
    if (index < 0 || index >= InsBox->Count())
        return;
    // The chosen text is stored before the modal result closes the form, so ExecCodeInsight can
    // read it afterwards.
    InsChoice = InsBox->ItemText(index);
    SetModalResult(pm::cmOk);
}

void TInsForm::INSBOXONITEMSELECT(int index)
{
    TakeItem(index);
}

void TInsForm::INSBOXONDBLCLICK()
{
    TakeItem(InsBox->ItemIndex());
}

void TInsForm::INSFORMONTRANSLATESHORTCUT(pm::TKeyCode& keyCode, bool keyDown)
{
    // Only Esc is handled. Its key code is cleared on both press and release, so nothing else acts
    // on it, but the choice is dropped and the form cancelled only on the press.
    if (keyCode != pm::kbVirtual + pm::VK_ESC)
        return;
    if (keyDown) {
        InsChoice.clear();
        SetModalResult(pm::cmCancel);
    }
    keyCode = 0;
}

bool TInsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == bHTML)
            BHTMLONCLICK();
        else if (watched == bPHP)
            BPHPONCLICK();
        else if (watched == bIPF)
            BIPFONCLICK();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == InsBox->viewport()
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        INSBOXONDBLCLICK();
    }
    // Events are always passed on, so the labels and the list still get them.
    return pm::TForm::eventFilter(watched, event);
}

bool ExecCodeInsight(TInsForm& form, QWidget* frame, TEditor2* window)
{
    if (!window)
        return false;
    // Clearing first keeps an earlier choice from being inserted when the popup closes without a
    // new one.
    form.InsChoice.clear();
    form.InsBox->setFocus();
    form.SetPlacement(frame, window);
    form.ShowModal();
    // The frame is activated again before the insertion, as the modal popup had taken activation
    // from it.
    if (frame)
        frame->activateWindow();
    if (form.InsChoice.isEmpty())
        return false;
    return InsertCompletion(*window, form.InsChoice);
}

} // namespace editor
