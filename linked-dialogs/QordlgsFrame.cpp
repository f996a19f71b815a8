/*
 * Gives the linked dialogs their shared pieces: a main form kept in a guarded static pointer, the
 * dialog font, text cut to the short-string limit, and glyph transparency taken from the
 * lower-left pixel. TBevel, TShape and TImage each keep a setting, call update() or showPicture()
 * when it changes, and draw from it on the next paint. TImage rescales on resize only when it is
 * proportional.
 */
#include "linked-dialogs/QordlgsFrame.h"

#include "platform/pm/Canvas.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/TextFit.h"
#include "platform/os/TextFile.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace qor {

namespace {

QPointer<QWidget>& mainForm()
{
    // A function-local static made on first call; QPointer clears itself when the form is deleted,
    // so ApplicationMainForm then returns null rather than a deleted widget.
    static QPointer<QWidget> form;
    return form;
}

} // namespace

QWidget* ApplicationMainForm()
{
    return mainForm().data();
}

void SetApplicationMainForm(QWidget* form)
{
    mainForm() = form;
}

QFont DialogFont()
{
    return pm::PmFont(QStringLiteral("WarpSans"), 9);
}

QString ShortText(const QString& text)
{
    return os2::LimitChars(text, ShortTextChars);
}

QImage GlyphAsDrawn(const QImage& glyph)
{
    if (glyph.isNull())
        return glyph;
    // Only the RGB parts are compared, so a pixel of any alpha with the key colour matches, and
    // each match becomes 0, fully transparent black; the conversion makes every scanline hold
    // 32-bit QRgb values the loop can index.
    const QRgb transparent = pm::LowerLeftPixel(glyph);
    QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF))
                line[x] = 0;
    }
    return image;
}

TBevel::TBevel(QWidget* parent) : QWidget(parent)
{
    pm::SetDecoration(this);
}

void TBevel::SetShape(TBevelShape shape)
{
    m_shape = shape;
    update();
}

void TBevel::SetStyle(TBevelStyle style)
{
    m_style = style;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor dark = pm::ToQColor(pm::clBtnShadow);
    const QColor light = pm::ToQColor(pm::clBtnHighlight);
    const QColor first = m_style == bsLowered ? dark : light;
    const QColor second = m_style == bsLowered ? light : dark;
    // Right and bottom are width and height minus one, the last pixel inside the widget; bsTopLine
    // draws rows 0 and 1 whatever the height.
    const int r = width() - 1;
    const int b = height() - 1;
    if (m_shape == bsTopLine) {
        p.setPen(first);
        p.drawLine(0, 0, r, 0);
        p.setPen(second);
        p.drawLine(0, 1, r, 1);
        return;
    }
    // Shadow on the top and left edges of a lowered box, light on the others.
    p.setPen(first);
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    p.setPen(second);
    p.drawLine(0, b, r, b);
    p.drawLine(r, 0, r, b);
}

TShape::TShape(QWidget* parent) : QWidget(parent)
{
}

void TShape::SetBrushColor(pm::TColor color)
{
    m_brushColor = color;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(pm::ToQColor(m_penColor));
    p.setBrush(pm::ToQColor(m_brushColor));
    p.drawRect(0, 0, width() - 1, height() - 1);
}

TImage::TImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::SetProportional(bool value)
{
    m_proportional = value;
    setAlignment(value ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    showPicture();
}

void TImage::SetPicture(const QImage& picture)
{
    m_picture = picture;
    // A picture for a screen of fine pixels covers its size in units.
    if (m_autoSize && !picture.isNull())
        resize(picture.deviceIndependentSize().toSize());
    showPicture();
}

void TImage::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_proportional)
        showPicture();
}

void TImage::showPicture()
{
    if (m_picture.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    const QSize area = contentsRect().size();
    if (!m_proportional || area.isEmpty() || m_picture.deviceIndependentSize().toSize() == area) {
        setPixmap(QPixmap::fromImage(m_picture));
        return;
    }
    const qreal ratio = m_picture.devicePixelRatio();
    // The scale is in pixels, not units: a 100x50 area at ratio 2 asks for at most 200x100 pixels,
    // and setting the ratio back makes the result show at 100x50.
    QImage scaled = m_picture.scaled(area * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    setPixmap(QPixmap::fromImage(scaled));
}

} // namespace qor
