/*
 * The button subclasses QAbstractButton and does its own painting in paintEvent. It fills the
 * face, calls DrawButtonFrame, lays out caption and glyph, draws the caption, and then calls
 * DrawButtonGlyph at m_glyphPos, which paintEvent computes just before. Group state lives in
 * m_down, kept apart from the platform's isDown; the clicked signal drives it through
 * clickedInGroup and SetDown, which lifts the other buttons of the group under the same parent.
 * m_focusShown decides whether the focus frame shows, and key, mouse and focus events set it.
 */
#include "controls/SpeedButton.h"

#include "platform/pm/FocusCues.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/SysColors.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qor {

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent)
{
    // Mouse tracking makes mouseMoveEvent, and so OnMouseMove, arrive even when no button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    resize(25, 25);
    // Every click, whether by mouse, by key or through click(), goes through clickedInGroup.
    connect(this, &QAbstractButton::clicked, this, &TSpeedButton::clickedInGroup);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(const QImage& glyph)
{
    m_glyph = glyph;
    UpdateLayout();
}

void TSpeedButton::SetLayout(TButtonLayout layout)
{
    m_layout = layout;
    UpdateLayout();
}

void TSpeedButton::SetMargin(int margin)
{
    m_margin = margin;
    UpdateLayout();
}

void TSpeedButton::SetSpacing(int spacing)
{
    m_spacing = spacing;
    UpdateLayout();
}

void TSpeedButton::SetGroupIndex(int groupIndex)
{
    m_groupIndex = groupIndex;
    // Group 0 lifts the button, and SetDown keeps it up from then on.
    if (groupIndex == 0)
        SetDown(false);
}

void TSpeedButton::SetDown(bool down)
{
    // A button in group 0 never stays down.
    if (m_groupIndex == 0)
        down = false;
    if (down == m_down)
        return;
    m_down = down;
    if (down && parentWidget()) {
        // Only direct children of the same parent in the same group count. They are lifted by
        // writing m_down directly, which avoids recursion into SetDown. Example: with B down in
        // group 1, A goes down and B comes up.
        for (auto* other : parentWidget()->findChildren<TSpeedButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
                other->m_down = false;
                other->update();
            }
    }
    update();
}

void TSpeedButton::clickedInGroup()
{
    if (m_groupIndex == 0)
        return;
    // Example: a down button comes up only with AllowAllUp; without it SetDown(true) changes
    // nothing; an up button goes down.
    SetDown(!(m_down && m_allowAllUp));
}

bool TSpeedButton::ReadResource(const QString& name, const QByteArray& data)
{
    if (name != u"rnGlyph")
        return false;
    // An empty resource is accepted but leaves the glyph as it was.
    if (!data.isEmpty())
        SetGlyph(BitmapFromResourceData(data));
    return true;
}

bool TSpeedButton::WriteResource(TResourceStream& stream)
{
    // An empty glyph or an internal part writes nothing and still counts as success.
    if (m_glyph.isNull() || m_internalPart)
        return true;
    return stream.NewResourceEntry(QStringLiteral("rnGlyph"), BitmapResourceData(m_glyph));
}

QSize TSpeedButton::sizeHint() const
{
    // The hint is the current size, so layouts keep whatever size was set, 25 by 25 at first.
    return size();
}

void TSpeedButton::UpdateLayout()
{
    updateGeometry();
    update();
}

void TSpeedButton::MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y)
{
    emit OnMouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y)
{
    emit OnMouseUp(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(pm::TShiftState Shift, int X, int Y)
{
    emit OnMouseMove(Shift, X, Y);
}

void TSpeedButton::DrawButtonFrame(pm::TCanvas& canvas, bool Pressed)
{
    const pm::TRect r = pm::ClientRect(this);
    if (Pressed)
        canvas.ShadowedFrame(r, pm::clBtnShadow, pm::clBtnHighlight);
    else
        canvas.ShadowedFrame(r, pm::clBtnHighlight, pm::clBtnShadow);
    // All later painting is clipped to the inside of the one-pixel frame.
    canvas.SetClipRect(r.Inflated(-1));
}

void TSpeedButton::DrawButtonGlyph(pm::TCanvas& canvas, const QImage& Glyph, bool)
{
    if (Glyph.isNull())
        return;
    // m_glyphPos already includes the pressed shift, so the Pressed argument goes unread; this
    // must be called from paintEvent after m_glyphPos is set.
    canvas.Draw(m_glyphPos.x, m_glyphPos.y, pm::MakeKeyedPicture(Glyph, pm::LowerLeftPixel(Glyph)));
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    pm::TCanvas canvas(painter, this);
    canvas.SetFont(font());
    const bool pressed = IsPressed();
    canvas.FillRect(pm::ClientRect(this), pm::ColorOf(this));
    DrawButtonFrame(canvas, pressed);

    // Picture and caption side by side (or one above the other), centred unless a margin
    // is set; both move one pixel right and down while pressed. Qt coordinates here.
    const QSize glyph = m_glyph.isNull() ? QSize(0, 0) : m_glyph.size();
    const QString caption = text();
    measureCaption(caption);
    const QSize textSize = m_captionSize;
    // Spacing counts only when both a glyph and a caption are present.
    const int space = (!m_glyph.isNull() && !caption.isEmpty()) ? m_spacing : 0;
    const int w = width();
    const int h = height();
    QPoint glyphAt;
    QPoint textAt;
    if (m_layout == blGlyphLeft || m_layout == blGlyphRight) {
        const int total = glyph.width() + space + textSize.width();
        // Example: a 25 by 25 button with a 16 by 16 glyph and no caption gives total 16, start 4,
        // and the glyph at (4, 4).
        int start = (w - total) / 2;
        if (m_margin >= 0)
            start = m_layout == blGlyphLeft ? m_margin : w - m_margin - total;
        const bool glyphFirst = m_layout == blGlyphLeft;
        glyphAt = {glyphFirst ? start : start + textSize.width() + space, (h - glyph.height()) / 2};
        textAt = {glyphFirst ? start + glyph.width() + space : start, (h - textSize.height()) / 2};
    } else {
        const int total = glyph.height() + space + textSize.height();
        int start = (h - total) / 2;
        if (m_margin >= 0)
            start = m_layout == blGlyphTop ? m_margin : h - m_margin - total;
        const bool glyphFirst = m_layout == blGlyphTop;
        glyphAt = {(w - glyph.width()) / 2, glyphFirst ? start : start + textSize.height() + space};
        textAt = {(w - textSize.width()) / 2, glyphFirst ? start + glyph.height() + space : start};
    }
    const int shift = pressed ? 1 : 0;
    if (!caption.isEmpty()) {
        canvas.SetBrushMode(pm::bmTransparent);
        canvas.SetPenColor(isEnabled() ? pm::PenColorOf(this) : pm::clGrayText);
        // What TextOut would draw at that place, without measuring the caption again.
        painter.drawText(QPoint(textAt.x() + shift, textAt.y() + shift + m_captionAscent), caption);
    }
    // This converts to a y measured from the bottom: in the example 25 - 4 - 16 = 5, and 4 when
    // pressed.
    m_glyphPos = {glyphAt.x() + shift, h - (glyphAt.y() + shift) - glyph.height()};
    if (!m_glyph.isNull())
        DrawButtonGlyph(canvas, m_glyph, pressed);
    if (ShowsFocus()) {
        // The painter's clipping is turned off so no clip left over from the frame limits the
        // focus frame.
        painter.setClipping(false);
        pm::DrawFocusFrame(painter, rect().adjusted(2, 2, -2, -2), pm::ToQColor(pm::PenColorOf(this)));
    }
}

void TSpeedButton::measureCaption(const QString& caption)
{
    // The cache hits only after a measurement of the same text; changeEvent resets it on a font
    // change.
    if (m_captionMeasured && caption == m_measuredCaption)
        return;
    m_captionMeasured = true;
    m_measuredCaption = caption;
    if (caption.isEmpty()) {
        m_captionSize = QSize(0, 0);
        m_captionAscent = 0;
        return;
    }
    const QFontMetrics fm = fontMetrics();
    m_captionSize = QSize(fm.horizontalAdvance(caption), fm.height());
    m_captionAscent = fm.ascent();
}

void TSpeedButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_captionMeasured = false;
}

void TSpeedButton::TakeKeyFocus()
{
    // The flag is set before setFocus, so a focus-in that arrives later with
    // ActiveWindowFocusReason keeps it.
    m_focusShown = true;
    setFocus(Qt::TabFocusReason);
    update();
}

void TSpeedButton::focusInEvent(QFocusEvent* event)
{
    // An active-window focus keeps the current state, a mouse focus hides the frame, and any other
    // reason shows it.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        m_focusShown = event->reason() != Qt::MouseFocusReason;
    QAbstractButton::focusInEvent(event);
}

void TSpeedButton::mousePressEvent(QMouseEvent* event)
{
    // The flag is cleared before the base class handles the press, since that handling may give
    // focus by mouse.
    m_focusShown = false;
    QAbstractButton::mousePressEvent(event);
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    MouseDown(info.button, info.shift, info.pos.x, info.pos.y);
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractButton::mouseReleaseEvent(event);
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    MouseUp(info.button, info.shift, info.pos.x, info.pos.y);
}

void TSpeedButton::keyPressEvent(QKeyEvent* event)
{
    // Space is the platform's own (pressed while down, clicked as it comes up).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier and is allowed; any other modifier hands the key to the
    // base class. click() reaches clickedInGroup like a mouse click.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    const pm::TMouseInfo info = pm::MouseInfoOf(event, this);
    MouseMove(info.shift, info.pos.x, info.pos.y);
}

} // namespace qor
