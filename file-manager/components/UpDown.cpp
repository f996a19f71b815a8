/*
 * Builds an up-down control out of two auto-repeating arrow buttons stacked one above the other.
 * The control sets each button's OnClick handler to ButtonClick. A click therefore steps Position
 * toward Max or Min by Increment and then emits the control's OnClick signal. A button paints
 * either through a caller's OnPaint handler, or as the speed button with a four-row arrow drawn
 * over it. Only the leftmost of its side-by-side glyphs is shown.
 */
#include "file-manager/components/UpDown.h"

#include "platform/pm/Canvas.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/SysColors.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace brenvik {

TUpDownBtn::TUpDownBtn(TUDBtnType kind, QWidget* parent) : qor::TSpeedButton(parent), m_kind(kind)
{
    // Auto-repeat makes a held button emit clicked again and again, so each repeat is one more
    // step.
    setAutoRepeat(true);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

TUpDownBtn::~TUpDownBtn() = default;

void TUpDownBtn::SetGlyph(const QImage& glyph)
{
    m_glyphs = glyph.copy();
    showFirstGlyph();
}

void TUpDownBtn::SetNumGlyphs(int numGlyphs)
{
    // Counts below 1 become 1, which also keeps the division in showFirstGlyph from dividing by
    // zero.
    m_numGlyphs = std::max(1, numGlyphs);
    showFirstGlyph();
}

void TUpDownBtn::showFirstGlyph()
{
    if (m_glyphs.isNull() || m_numGlyphs <= 1) {
        TSpeedButton::SetGlyph(m_glyphs);
        return;
    }
    // Takes the leftmost strip: a 36-pixel-wide image with 4 glyphs gives a 9-pixel slice. The max
    // keeps at least a 1-pixel strip when there are more glyphs than pixels.
    TSpeedButton::SetGlyph(m_glyphs.copy(0, 0, std::max(1, m_glyphs.width() / m_numGlyphs), m_glyphs.height()));
}

void TUpDownBtn::PaintBitmapButton(const pm::TRect& rect)
{
    // Converts the handler's pm rectangle back to a Qt rectangle so the base class paints just
    // that area.
    QPaintEvent event(pm::QtRect(this, rect));
    TSpeedButton::paintEvent(&event);
}

void TUpDownBtn::paintEvent(QPaintEvent* event)
{
    if (OnPaint) {
        OnPaint(this, pm::PmRect(this, event->rect()));
        return;
    }
    TSpeedButton::paintEvent(event);
    // The arrow: 7 pixels at its base, 4 rows, centred.
    QPainter painter(this);
    pm::TCanvas canvas(painter, this);
    canvas.SetPenColor(isEnabled() ? pm::clBtnText : pm::clGrayText);
    // While pressed, the arrow moves one pixel right and one pixel in y, following the pushed
    // face. For a 24-pixel-high button, base is (24 - 4) / 2 = 10.
    const int shift = IsPressed() ? 1 : 0;
    const int cx = width() / 2 + shift;
    const int base = (height() - 4) / 2 - shift;
    for (int row = 0; row < 4; ++row) {
        // btNext starts at the full 7-pixel width and narrows to 1; btPrev does the reverse.
        const int half = m_kind == btNext ? 3 - row : row;
        canvas.Line(cx - half, base + row, cx + half, base + row);
    }
}

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), m_up(new TUpDownBtn(btNext, this)), m_down(new TUpDownBtn(btPrev, this))
{
    m_up->OnClick = [this](QObject* sender) { ButtonClick(sender); };
    m_down->OnClick = [this](QObject* sender) { ButtonClick(sender); };
    // LayOutButtons is called directly so the buttons fit the default size before any resize event
    // arrives.
    resize(16, 24);
    LayOutButtons();
}

TUpDown::~TUpDown() = default;

void TUpDown::SetPosition(int position)
{
    // Clamps between the smaller and the larger limit, so a Min above Max still gives a range: Min
    // 10, Max 5, position 20 gives 10.
    m_position = std::clamp(position, std::min(m_min, m_max), std::max(m_min, m_max));
}

void TUpDown::ButtonClick(QObject* Sender)
{
    const bool up = Sender == m_up;
    if (up && m_position < m_max)
        m_position = std::min(m_max, m_position + m_increment);
    else if (!up && m_position > m_min)
        m_position = std::max(m_min, m_position - m_increment);
    // Emitted even when the position is already at the limit and did not change.
    emit OnClick(this, up ? btNext : btPrev);
}

void TUpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutButtons();
}

void TUpDown::LayOutButtons()
{
    // An odd height gives the extra pixel to the lower button: 25 splits into 12 and 13.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

} // namespace brenvik
