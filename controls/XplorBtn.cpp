/*
 * Decides when a flat button looks raised by tracking the pointer, the left mouse button and
 * whether the program is active, and draws the frame and picture to match. MouseMove makes the
 * button hot and restarts a 50 ms timer that is only created when first needed. Each tick, a leave
 * event, or the program going inactive checks the state again: the tick either restarts the timer
 * or clears the hot state and repaints. DrawButtonFrame reads that state through ShowsRaised and
 * clips the canvas to the face inside the frame. TExplorerButton chooses its picture by the same
 * state and stores its two pictures as named resources.
 */
#include "controls/XplorBtn.h"

#include "platform/pm/Geometry.h"
#include "platform/pm/SysColors.h"

#include <QApplication>

namespace qor {

TExplorerButtonBase::TExplorerButtonBase(QWidget* parent) : TSpeedButton(parent)
{
    setObjectName(QStringLiteral("ExplorerButton"));
    setText(QString());
    resize(40, 40);
}

TExplorerButtonBase::~TExplorerButtonBase() = default;

QTimer* TExplorerButtonBase::HoverTimer() const
{
    if (!m_hoverTimer) {
        // The timer needs a non-const parent and receiver; the pointer itself is mutable and needs
        // no cast.
        auto* self = const_cast<TExplorerButtonBase*>(this);
        m_hoverTimer = new QTimer(self);
        m_hoverTimer->setInterval(50);
        connect(m_hoverTimer, &QTimer::timeout, self, &TExplorerButtonBase::HoverTimerTick);
        // The hot state ends when the program loses the focus, not only when the pointer
        // leaves; the timer runs for as long as the button may be hot.
        if (qApp)
            connect(qApp, &QGuiApplication::applicationStateChanged, self, [self](Qt::ApplicationState state) {
                // Ticks only while the timer runs, so a resting button never creates or restarts
                // it; the tick then finds the program inactive and ends the hot state unless the
                // button is held.
                if (state != Qt::ApplicationActive && self->m_hoverTimer->isActive())
                    self->HoverTimerTick();
            });
    }
    return m_hoverTimer;
}

void TExplorerButtonBase::SetFrameInset(int inset)
{
    m_frameInset = inset;
    update();
}

bool TExplorerButtonBase::IsProgramActive()
{
    return QApplication::activeWindow() != nullptr;
}

void TExplorerButtonBase::MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (Button == pm::mbLeft)
        m_held = true;
}

void TExplorerButtonBase::MouseUp(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    if (Button == pm::mbLeft)
        m_held = false;
}

void TExplorerButtonBase::MouseMove(pm::TShiftState Shift, int X, int Y)
{
    // Stopping and then restarting below makes the 50 ms count from the last movement. While the
    // program is inactive, the timer stays stopped.
    HoverTimer()->stop();
    TSpeedButton::MouseMove(Shift, X, Y);
    if (!IsProgramActive())
        return;
    // A held button is not marked hot, because ShowsRaised already covers it; repaint draws the
    // change at once.
    if (!m_hot && !m_held) {
        m_hot = true;
        repaint();
    }
    m_hoverTimer->start();
}

void TExplorerButtonBase::HoverTimerTick()
{
    QTimer* const timer = HoverTimer();
    timer->stop();
    // While held, the button counts as over whatever the pointer does. A pointer dragged off with
    // the left button down keeps the timer ticking until release, and the next tick clears the hot
    // state.
    const bool over = m_held || (underMouse() && IsProgramActive());
    if (over) {
        timer->start();
        return;
    }
    // The timer stays stopped here until the next movement over the button.
    m_hot = false;
    repaint();
}

void TExplorerButtonBase::leaveEvent(QEvent* event)
{
    TSpeedButton::leaveEvent(event);
    // What the next tick would find, decided at once.
    if (m_hoverTimer && m_hoverTimer->isActive())
        HoverTimerTick();
}

void TExplorerButtonBase::DrawButtonFrame(pm::TCanvas& canvas, bool Pressed)
{
    pm::TRect r = pm::ClientRect(this);
    if (Pressed || ShowsRaised()) {
        // With an inset of 1, the raised or sunken ring is drawn one pixel in, and the face is
        // clipped two pixels in. The flat branch ignores the inset.
        r = r.Inflated(-m_frameInset);
        if (Pressed)
            canvas.ShadowedFrame(r, pm::clBtnShadow, pm::clBtnHighlight);
        else
            canvas.ShadowedFrame(r, pm::clBtnHighlight, pm::clBtnShadow);
        r = r.Inflated(-1);
    } else {
        // Flat: both outer rings in the colour around the button; where that is the face's
        // own colour, the face already shows them.
        const QWidget* parent = parentWidget();
        // A button without a parent uses the background colour.
        const pm::TColor around = parent ? pm::ColorOf(parent) : pm::clBackGround;
        const bool sameAsFace = around == pm::ColorOf(this);
        if (!sameAsFace)
            canvas.ShadowedFrame(r, around, around);
        r = r.Inflated(-1);
        if (!sameAsFace)
            canvas.ShadowedFrame(r, around, around);
    }
    // All later drawing of the face stays inside this rectangle.
    canvas.SetClipRect(r);
}

TExplorerButton::TExplorerButton(QWidget* parent) : TExplorerButtonBase(parent) {}

TExplorerButton::~TExplorerButton() = default;

// After the first call HasGlyphDown is true, even if the picture stays empty.
QImage& TExplorerButton::GetGlyphDown()
{
    if (!m_glyphDown)
        m_glyphDown = std::make_unique<QImage>();
    return *m_glyphDown;
}

QImage& TExplorerButton::GetGlyphUp()
{
    if (!m_glyphUp)
        m_glyphUp = std::make_unique<QImage>();
    return *m_glyphUp;
}

void TExplorerButton::SetGlyphDown(const QImage* bitmap)
{
    // Passing back the picture it already holds skips the copy. Layout is redone either way.
    if (bitmap != m_glyphDown.get())
        m_glyphDown = bitmap ? std::make_unique<QImage>(bitmap->copy()) : nullptr;
    UpdateLayout();
}

void TExplorerButton::SetGlyphUp(const QImage* bitmap)
{
    if (bitmap != m_glyphUp.get())
        m_glyphUp = bitmap ? std::make_unique<QImage>(bitmap->copy()) : nullptr;
    UpdateLayout();
}

bool TExplorerButton::ReadResource(const QString& name, const QByteArray& data)
{
    if (name == u"rnGlyphDown") {
        // An empty payload still claims the name but leaves the picture as it was.
        if (!data.isEmpty())
            GetGlyphDown() = BitmapFromResourceData(data);
        return true;
    }
    if (name == u"rnGlyphUp") {
        if (!data.isEmpty())
            GetGlyphUp() = BitmapFromResourceData(data);
        return true;
    }
    return TExplorerButtonBase::ReadResource(name, data);
}

bool TExplorerButton::WriteResource(TResourceStream& stream)
{
    if (!TExplorerButtonBase::WriteResource(stream))
        return false;
    // Internal parts store only the base button's resources.
    if (IsInternalPart())
        return true;
    // Only pictures that exist are written, including one created empty by a getter.
    if (m_glyphDown && !stream.NewResourceEntry(QStringLiteral("rnGlyphDown"), BitmapResourceData(*m_glyphDown)))
        return false;
    if (m_glyphUp && !stream.NewResourceEntry(QStringLiteral("rnGlyphUp"), BitmapResourceData(*m_glyphUp)))
        return false;
    return true;
}

void TExplorerButton::DrawButtonGlyph(pm::TCanvas& canvas, const QImage& Glyph, bool Pressed)
{
    const QImage* picture = &Glyph;
    // A disabled button that is not pressed always draws Glyph, since ShowsRaised is then false.
    if (Pressed) {
        if (m_glyphDown && !m_glyphDown->isNull())
            picture = m_glyphDown.get();
    } else if (ShowsRaised()) {
        if (m_glyphUp && !m_glyphUp->isNull())
            picture = m_glyphUp.get();
    }
    TExplorerButtonBase::DrawButtonGlyph(canvas, *picture, Pressed);
}

} // namespace qor
