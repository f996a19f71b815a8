#include "platform/pm/Form.h"

#include "platform/pm/Geometry.h"
#include "platform/pm/Placement.h"
#include "platform/pm/TitleBar.h"
#include "platform/x11/DesktopWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>

#include <cmath>

namespace pm {

// One application filter serves the key hooks of every form. A filter per form, installed
// while the form is shown, would be offered the same key again whenever a hook opens a
// modal form: Qt walks its filter list by index, and the new form's filter shifts it.
class KeyHookDispatcher : public QObject {
public:
    static void Install()
    {
        static KeyHookDispatcher* dispatcher = nullptr;
        if (!dispatcher) {
            dispatcher = new KeyHookDispatcher(qApp);
            qApp->installEventFilter(dispatcher);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* form = widget ? qobject_cast<TForm*>(widget->window()) : nullptr;
        return form && form->RunKeyHook(watched, event);
    }

private:
    using QObject::QObject;
};

namespace {

bool isFixedStyle(int style)
{
    return style == bsDialog || style == bsStealthDlg;
}

bool hasTitleBar(int style)
{
    return style == bsSizeable || style == bsDialog || style == bsStealthDlg;
}

// Set while a modal run is kept above the window it was opened from.
const char* const openedProperty = "qorOpened";

// A window kept below all others: the desktop. No form is tied to it. A window manager
// restacks the forms tied to a window whenever it restacks that window (jwm puts them back
// over its other windows each time the desktop goes to the bottom), and a form opened from
// such a form would then fall behind it; above the desktop every form stands anyway.
bool keptBelow(const QWidget* window)
{
    if (!window)
        return false;
    const QWindow* handle = window->windowHandle();
    return (window->windowFlags() & Qt::WindowStaysOnBottomHint)
        || (handle && (handle->flags() & Qt::WindowStaysOnBottomHint));
}

// The window a form is kept above for its owner: the owner's window, unless that is kept below.
QWidget* ownerWindow(const QWidget* form)
{
    QWidget* owner = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    return keptBelow(owner) ? nullptr : owner;
}

// The window a modal run is opened from: the modal form running now, else the active window;
// only one on the screen (a window tied to a hidden one loses its own place) and not kept
// below.
QWidget* openingWindow(const QWidget* form)
{
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        QWidget* window = candidate ? candidate->window() : nullptr;
        if (window && window != form && window->isVisible() && !window->isMinimized() && !keptBelow(window))
            return window;
    }
    return nullptr;
}

} // namespace

TForm::TForm(QWidget* owner) : QDialog(owner)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setSizeGripEnabled(false);
    applyWindowFlags();
}

TForm::~TForm() = default;

int TForm::ShowModal()
{
    m_modalResult = cmNull;
    m_inModal = true;
    // Kept above the window it is opened from for the run (Qt ties a form with an owner to
    // the owner as it creates the form's window, and one without to no window).
    QWidget* opener = openingWindow(this);
    const auto keepAbove = [this](QWidget* above) {
        setProperty(openedProperty, above != nullptr);
        applyWindowFlags();
        if (!above)
            above = ownerWindow(this);
        if (above && !windowHandle())
            winId();
        if (QWindow* window = windowHandle())
            window->setTransientParent(above ? above->windowHandle() : nullptr);
    };
    if (opener)
        keepAbove(opener);
    exec();
    m_inModal = false;
    if (opener)
        keepAbove(nullptr);
    if (m_modalResult == cmNull)
        m_modalResult = cmCancel;
    return m_modalResult;
}

void TForm::SetModalResult(int result)
{
    m_modalResult = result;
    if (result != cmNull && m_inModal)
        done(result);
}

void TForm::reject()
{
    if (m_inModal)
        SetModalResult(cmCancel);
    else
        QDialog::reject();
}

void TForm::SetDefaultButton(QAbstractButton* button)
{
    if (auto* old = qobject_cast<QPushButton*>(m_defaultButton.data()))
        old->setDefault(false);
    m_defaultButton = button;
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setDefault(true);
}

void TForm::SetCancelButton(QAbstractButton* button)
{
    m_cancelButton = button;
}

void TForm::SetButtonModalResult(QAbstractButton* button, int result)
{
    // Only the form's own connection is replaced; handlers of the button stay.
    QObject::disconnect(m_resultConnections.value(button));
    m_resultConnections.insert(button, connect(button, &QAbstractButton::clicked, this, [this, result] {
        SetModalResult(result);
    }));
}

void TForm::SetBorderStyle(int style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    applyWindowFlags();
}

void TForm::SetBorderIcons(unsigned icons)
{
    if (icons == m_borderIcons)
        return;
    m_borderIcons = icons;
    applyWindowFlags();
}

bool TForm::ShowsInWindowList() const
{
    return m_borderStyle == bsSizeable || m_borderStyle == bsDialog || m_borderStyle == bsNone;
}

bool TForm::IsMainWindow() const
{
    const bool minimizable = hasTitleBar(m_borderStyle) && (m_borderIcons & biMinimize);
    if (isFixedStyle(m_borderStyle) && !minimizable)
        return false;
    return !ownerWindow(this) && !property(openedProperty).toBool() && !m_inModal && !isModal();
}

void TForm::SetFormStyle(TFormStyle style)
{
    if (style == m_formStyle)
        return;
    m_formStyle = style;
    applyWindowRole();
}

void TForm::applyWindowFlags()
{
    // A form with an owner (or opened from a window) is a Qt dialog, which the window manager
    // keeps above that window. One without, or owned by a window kept below, is a Qt window:
    // Qt would tie an ownerless dialog to its hidden client leader window, which takes it out
    // of the window manager's task list.
    Qt::WindowFlags f = ownerWindow(this) || property(openedProperty).toBool() ? Qt::Dialog : Qt::Window;
    switch (m_borderStyle) {
    case bsStealth:
    case bsNone:
        f |= Qt::FramelessWindowHint;
        break;
    case bsStealthSize:
        f |= Qt::CustomizeWindowHint;
        break;
    default:
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    }
    if (hasTitleBar(m_borderStyle)) {
        if (m_borderIcons & biSystemMenu)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_borderIcons & biMinimize)
            f |= Qt::WindowMinimizeButtonHint;
        if ((m_borderIcons & biMaximize) && !isFixedStyle(m_borderStyle))
            f |= Qt::WindowMaximizeButtonHint;
    }
    // The panel's window list reads this to leave the form out.
    setProperty("qorWindowList", ShowsInWindowList());
    if (f == windowFlags()) {
        applyWindowRole();
        return;
    }
    const bool wasVisible = isVisible();
    setWindowFlags(f);
    if (wasVisible)
        show();
}

void TForm::applyWindowRole()
{
    QWindow* window = windowHandle();
    if (!window || !isWindow())
        return;
    const bool minimizable = hasTitleBar(m_borderStyle) && (m_borderIcons & biMinimize);
    os2::WindowRole role;
    role.dialog = m_borderStyle != bsSizeable && m_borderStyle != bsNone && !minimizable;
    role.skipTaskList = !ShowsInWindowList();
    role.stayOnTop = m_formStyle == fsStayOnTop;
    os2::SetWindowRole(window, role);
}

QMargins TForm::FrameExtent(int borderStyle)
{
    switch (borderStyle) {
    case bsStealth:
    case bsNone:
        return {0, 0, 0, 0};
    case bsStealthSize:
        return {4, 4, 4, 4};
    default:
        return {4, 4 + 18, 4, 4};
    }
}

int TForm::ScaledX(int designX) const
{
    return int(std::lround(designX * m_scale.x));
}

int TForm::ScaledY(int designY) const
{
    return int(std::lround(designY * m_scale.y));
}

void TForm::SetClientSize(int width, int height)
{
    width = ScaledX(width);
    height = ScaledY(height);
    if (isFixedStyle(m_borderStyle) && isVisible())
        setFixedSize(width, height);
    else
        resize(width, height);
    Realign(this);
}

void TForm::SetOuterSize(int width, int height)
{
    const QMargins m = FrameExtent(m_borderStyle);
    SetClientSize(width - m.left() - m.right(), height - m.top() - m.bottom());
}

QSize TForm::OuterSize() const
{
    const QMargins m = FrameExtent(m_borderStyle);
    return size().grownBy(m);
}

void TForm::SetOuterPos(int left, int bottom)
{
    const QSize outer = OuterSize();
    move(QtScreenPoint(TPoint{left, bottom + outer.height() - 1}));
}

void TForm::showEvent(QShowEvent* event)
{
    // The focus is marked from the first frame, not only once Tab has moved it: a keyboard
    // user must see where the keys act before the first key. (Qt clears the mark as a
    // window is made; styles draw it only while it is set.)
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (m_textFit && !event->spontaneous()) {
        if (!m_fitted) {
            m_scale = FontScale(font());
            ScaleForm(this, m_scale);
            m_fitted = true;
        }
        FitLabels(this);
    }
    // A fitted form whose title the title bar would cut widens for it.
    if (m_textFit && !event->spontaneous()) {
        if (const int title = TitleBarWidth(this); title > width()) {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            resize(title, height());
            Realign(this);
        }
    }
    if (isFixedStyle(m_borderStyle))
        setFixedSize(size());
    else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (m_position == poScreenCenter) {
        const QSize outer = OuterSize();
        SetOuterPos((ScreenWidth() - outer.width()) / 2, (ScreenHeight() - outer.height()) / 2);
    }
    KeyHookDispatcher::Install();
    // Before the window is mapped: the window manager reads the type only then.
    applyWindowRole();
    QDialog::showEvent(event);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // Keys the focused control left alone: Enter for the default button, Esc for the
    // cancel button. Nothing else, unlike QDialog, which closes on any Esc.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (m_defaultButton && m_defaultButton->isVisible() && m_defaultButton->isEnabled()) {
            m_defaultButton->click();
            return;
        }
    } else if (plain && event->key() == Qt::Key_Escape) {
        if (m_cancelButton && m_cancelButton->isVisible() && m_cancelButton->isEnabled())
            m_cancelButton->click();
        return;
    }
    event->ignore();
}

bool TForm::RunKeyHook(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if ((t != QEvent::KeyPress && t != QEvent::KeyRelease) || !OnTranslateShortCut || !isVisible())
        return false;
    // Once per key report: when it reaches the focused control (or the form itself when
    // nothing has the focus), not again while it travels up to the parents.
    QWidget* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != this)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (target != (focus && focus->window() == this ? focus : this))
        return false;
    const TKeyStroke stroke = TranslateKey(static_cast<QKeyEvent*>(event));
    if (stroke.code == 0)
        return false;
    TKeyCode code = stroke.code;
    OnTranslateShortCut(this, code, stroke.down);
    return code == 0;
}

} // namespace pm
