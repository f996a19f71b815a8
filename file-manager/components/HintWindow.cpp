/*
 * Holds the application's hint settings in file-level variables and, once a hint window class is
 * set, takes Qt's tool-tips over with windows of that class. SetHintWindowClass makes a HintShower
 * that filters every application event. A tool-tip event on a widget with tool-tip text makes a
 * fresh window through the class, parents it to the control's window and calls ActivateHint with a
 * rectangle whose corners are both the pointer. Leaving the owning control, a press, a key, the
 * wheel or a ten-second timer hides and deletes it. The hint pause is kept by installing a style
 * that answers the tool-tip wake-up delay.
 */
#include "file-manager/components/HintWindow.h"

#include "platform/pm/ExtensionArrows.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace brenvik {

namespace {

// Redraw reads this at every paint, so a changed colour shows at a hint window's next paint.
pm::TColor hintColor = pm::clInfo;
pm::TColor hintPenColor = pm::clInfoText;
THintOrigin hintOrigin = hoBelow;

// The application's style with the hint pause set: Qt waits for the style's tool-tip delay.
// It keeps the drawn extension arrows of the style it replaces.
class HintPauseStyle : public pm::TArrowStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Only the wake-up delay comes from pause; every other hint goes to the base style.
        if (hint == SH_ToolTip_WakeUpDelay)
            return pause;
        return pm::TArrowStyle::styleHint(hint, option, widget, returnData);
    }
    int pause = 0;
};
// A guarded pointer: it turns null once the application deletes the style, and
// SetApplicationHintPause then makes a new one.
QPointer<HintPauseStyle> hintPauseStyle;

// Takes the tool-tip events of the whole application while a hint window class is set.
class HintShower : public QObject {
public:
    // Parented to the application object; the filter on qApp sees the events of every object in
    // the application.
    explicit HintShower(THintWindowClass windowClass) : QObject(qApp), m_class(std::move(windowClass))
    {
        m_timeout.setSingleShot(true);
        // Ten seconds after a hint shows, the timer hides it.
        m_timeout.setInterval(10000);
        connect(&m_timeout, &QTimer::timeout, this, &HintShower::Hide);
        qApp->installEventFilter(this);
    }
    ~HintShower() override { Hide(); }

    // A window that exists but is hidden counts as none.
    THintWindow* Shown() const { return m_window && m_window->isVisible() ? m_window.data() : nullptr; }

    void Hide()
    {
        m_timeout.stop();
        m_owner = nullptr;
        if (m_window) {
            m_window->hide();
            m_window->deleteLater();  // it may be the receiver of the event being filtered
            m_window = nullptr;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip:
            // Only a widget with its own tool-tip text is taken, and answering true keeps Qt from
            // showing its own tool-tip.
            if (auto* control = qobject_cast<QWidget*>(watched); control && !control->toolTip().isEmpty()) {
                Show(control, static_cast<QHelpEvent*>(event)->globalPos(), control->toolTip());
                return true;
            }
            break;  // the parent's hint, if any
        case QEvent::Leave:
            // Leaving any widget other than the owner keeps the hint up.
            if (watched == m_owner)
                Hide();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            Hide();
            break;
        default:
            break;
        }
        // Apart from a taken tool-tip, no event is eaten, so the press, key or wheel still reaches
        // its receiver.
        return false;
    }

private:
    void Show(QWidget* control, QPoint globalPos, const QString& hint)
    {
        // One window at a time: the previous hint goes before the class is asked for the next.
        Hide();
        std::unique_ptr<THintWindow> window = m_class();
        // A class that answers no window leaves nothing shown, while the tool-tip event is still
        // consumed.
        if (!window)
            return;
        // The window goes with the control's window.
        window->setParent(control->window(), window->windowFlags());
        // From here the parent widget owns the window; the QPointer only tracks it, and Hide
        // deletes it.
        m_window = window.release();
        m_owner = control;
        // The pointer is turned into PM screen coordinates, which ActivateHint expects.
        const pm::TPoint pointer = pm::PmScreenPoint(globalPos);
        m_window->ActivateHint(pm::TRect{pointer.x, pointer.y, pointer.x, pointer.y}, hint);
        m_timeout.start();
    }

    THintWindowClass m_class;
    QPointer<THintWindow> m_window;
    QPointer<QWidget> m_owner;
    QTimer m_timeout;
};

QPointer<HintShower> shower;

} // namespace

// A frameless tool-tip window that does not take the focus when shown.
THintWindow::THintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

THintWindow::~THintWindow() = default;

void THintWindow::ActivateHint(const pm::TRect& rect, const QString& hint)
{
    m_caption = hint;
    // A rectangle with no width or height still makes a 1 by 1 window.
    const int w = std::max(1, rect.Width());
    const int h = std::max(1, rect.Height());
    // Left and bottom are clamped so the window lies on the screen, e.g. a hint 200 wide at Left
    // 1800 on a 1920-wide screen moves to 1720; a window larger than the screen goes to 0.
    const int left = std::clamp(rect.Left, 0, std::max(0, pm::ScreenWidth() - w));
    const int bottom = std::clamp(rect.Bottom, 0, std::max(0, pm::ScreenHeight() - h));
    // Qt places by the top-left corner, which in PM coordinates lies h - 1 above the bottom.
    setGeometry(QRect(pm::QtScreenPoint({left, bottom + h - 1}), QSize(w, h)));
    show();
    update();
}

pm::TRect THintWindow::ScreenRect() const
{
    const QRect g = geometry();
    const pm::TPoint topLeft = pm::PmScreenPoint(g.topLeft());
    // The reverse of ActivateHint's placement: the top-left gives the top, and the bottom lies
    // height - 1 below it.
    return {topLeft.x, topLeft.y - g.height() + 1, topLeft.x + g.width() - 1, topLeft.y};
}

void THintWindow::Redraw(pm::TCanvas& canvas, const pm::TRect&)
{
    const pm::TRect client = pm::ClientRect(this);
    canvas.FillRect(client, ApplicationHintColor());
    canvas.ShadowedFrame(client, pm::clBlack, pm::clBlack);
    canvas.SetPenColor(ApplicationHintPenColor());
    canvas.SetBrushMode(pm::bmTransparent);
    // Three pixels in from the left, centred vertically.
    canvas.TextOut(3, (height() - canvas.TextHeight()) / 2, m_caption);
}

void THintWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    pm::TCanvas canvas(painter, this);
    canvas.SetFont(font());
    // The update rectangle goes over in PM coordinates; this class's Redraw paints the whole
    // client area whatever it holds.
    Redraw(canvas, pm::PmRect(this, event->rect()));
}

pm::TColor ApplicationHintColor()
{
    return hintColor;
}

void SetApplicationHintColor(pm::TColor color)
{
    hintColor = color;
}

pm::TColor ApplicationHintPenColor()
{
    return hintPenColor;
}

void SetApplicationHintPenColor(pm::TColor color)
{
    hintPenColor = color;
}

THintOrigin ApplicationHintOrigin()
{
    return hintOrigin;
}

void SetApplicationHintOrigin(THintOrigin origin)
{
    hintOrigin = origin;
}

int ApplicationHintPause()
{
    // Without an application there is no style, and the pause reads as 0.
    return qApp ? qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) : 0;
}

void SetApplicationHintPause(int ms)
{
    if (!qApp)
        return;
    // A new style is made when none is set or another style has replaced it; otherwise only the
    // pause changes.
    if (!hintPauseStyle || qApp->style() != hintPauseStyle) {
        hintPauseStyle = new HintPauseStyle;
        QApplication::setStyle(hintPauseStyle);
    }
    hintPauseStyle->pause = ms;
}

void SetHintWindowClass(THintWindowClass windowClass)
{
    // Deleting the old shower hides its window and ends its filtering; on a null pointer the
    // delete does nothing.
    delete shower.data();
    // An empty class or no application leaves no shower, so Qt's tool-tips come back.
    if (windowClass && qApp)
        shower = new HintShower(std::move(windowClass));
}

bool HasHintWindowClass()
{
    return shower != nullptr;
}

THintWindow* ShownHintWindow()
{
    return shower ? shower->Shown() : nullptr;
}

} // namespace brenvik
