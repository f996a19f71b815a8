/*
 * Keeps file-wide pointers to the last created hint and balloon components, which the hint windows
 * read each time they wrap, size or paint. Creating a component installs a factory for its window
 * class. PlaceHint measures the text, wraps it when it reaches the limit, adds padding and shadow,
 * and shows the window. It then paints once into an image and uses that image's alpha as the
 * window mask. Redraw fills the body path, strokes the outline, fills the shadow with the body
 * excluded from the clip, then draws the text. The balloon window changes only the outline and the
 * text area.
 */
#include "file-manager/components/HintComponents.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace brenvik {

namespace {

// Set by each constructor and cleared only by the destructor of the component it points to.
TCustomHint* activeHint = nullptr;
TBalloonHint* activeBalloon = nullptr;

const QString breakCharacters = QStringLiteral(" !),.:;?]");

// The wrap limit of the active component.
int WrapLimit(const TCustomHint& hint)
{
    // With the defaults 200 and 10 the limit is 190 pixels.
    return hint.MaxWidth() - hint.ShadowSize();
}

} // namespace

TCustomHint* ActiveHint()
{
    return activeHint;
}

TBalloonHint* ActiveBalloonHint()
{
    return activeBalloon;
}

TCustomHint::TCustomHint(QObject* owner)
    : QObject(owner), m_hintPenColor(ApplicationHintPenColor()), m_hintColor(ApplicationHintColor()),
      m_origin(ApplicationHintOrigin())
{
    SetHintWindowClass([] { return std::make_unique<TCustomHintWindow>(); });
    activeHint = this;
    setObjectName(QStringLiteral("CustomHint"));
}

TCustomHint::~TCustomHint()
{
    // No hint window may read a component that is gone: the application's own tool-tips
    // return with it.
    if (activeHint == this) {
        activeHint = nullptr;
        SetHintWindowClass({});
    }
}

void TCustomHint::SetShadowSize(int size)
{
    if (size >= 0 && size <= 50)
        m_shadowSize = size;
}

void TCustomHint::SetOrigin(THintOrigin origin)
{
    SetApplicationHintOrigin(origin);
    m_origin = origin;
}

TBalloonHint::TBalloonHint(QObject* owner) : TCustomHint(owner)
{
    // This replaces the factory the base constructor just installed, so a balloon component gets
    // balloon windows.
    SetHintWindowClass([] { return std::make_unique<TBalloonHintWindow>(); });
    activeBalloon = this;
    SetApplicationHintOrigin(hoAbove);
    setObjectName(QStringLiteral("BalloonHint"));
}

TBalloonHint::~TBalloonHint()
{
    // Only the balloon pointer is cleared here; the base destructor then handles activeHint and
    // the window factory.
    if (activeBalloon == this)
        activeBalloon = nullptr;
}

TWrappedText WrapHintText(const QString& text, int limit, const std::function<int(const QString&)>& textWidth,
                          int lineHeight)
{
    TWrappedText wrapped;
    QString rest = text;
    // Example with limit 50, each character 10 wide and text "ab cdefgh". The break pass takes "ab
    // " (30). The rest has no break character, so the second pass takes "cdef" (40, since "cdefg"
    // reaches 50), leaving "gh". With limit 0, as when no component is active, each line holds one
    // character.
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        // The longest prefix narrower than the limit, among those that end in a break
        // character, then among all.
        for (const bool breaksOnly : {true, false}) {
            for (qsizetype i = 1; i <= rest.size(); ++i) {
                if (breaksOnly && !breakCharacters.contains(rest.at(i - 1)))
                    continue;
                const int w = textWidth(rest.left(i));
                // The scan stops at the first prefix that reaches the limit; longer prefixes are
                // not measured.
                if (w >= limit)
                    break;
                end = i;
                wrapped.width = std::max(wrapped.width, w);
            }
            if (end > 0)
                break;
        }
        // Taking one character keeps the loop moving even when a single character reaches the
        // limit.
        if (end == 0)
            end = 1;
        wrapped.lines.append(rest.left(end));
        rest.remove(0, end);
        wrapped.height += lineHeight;
    }
    return wrapped;
}

TCustomHintWindow::TCustomHintWindow() = default;

TCustomHintWindow::~TCustomHintWindow() = default;

void TCustomHintWindow::WrapText(const QString& text, QStringList& lines, int& width, int& height)
{
    const QFontMetrics fm(font(), this);
    const TCustomHint* hint = ActiveHint();
    const TWrappedText wrapped =
        WrapHintText(text, hint ? WrapLimit(*hint) : 0, [&fm](const QString& s) { return fm.horizontalAdvance(s); },
                     fm.ascent() + fm.descent());
    lines = wrapped.lines;
    width = wrapped.width;
    height = wrapped.height;
}

void TCustomHintWindow::ActivateHint(const pm::TRect& rect, const QString& hint)
{
    PlaceHint(rect, hint, 0, 0);
}

void TCustomHintWindow::PlaceHint(const pm::TRect& rect, const QString& hint, int extraWidth, int extraHeight)
{
    const TCustomHint* component = ActiveHint();
    if (!component) {
        hide();
        return;
    }
    const int ss = component->ShadowSize();
    const QFontMetrics fm(font(), this);
    int w = fm.horizontalAdvance(hint);
    int h = fm.ascent() + fm.descent();
    // Only a text at or over the limit is wrapped, and w and h are then replaced by the wrapped
    // block's size.
    if (w >= WrapLimit(*component)) {
        QStringList lines;
        WrapText(hint, lines, w, h);
    }
    // Example: shadow 10 and text 100 by 14 give a window 126 by 34 before any extra.
    w += ss + 16;
    h += ss + 10;
    const int pointerY = rect.Bottom;
    // Example of placement below the pointer: pointer y 300 and h 34 give bottom 251, so the
    // window ends 15 below the pointer. The extra size is added only after bottom is fixed, so it
    // extends the window up and to the right.
    const int bottom = ApplicationHintOrigin() == hoAbove ? pointerY : pointerY - 15 - h;
    w += extraWidth;
    h += extraHeight;
    THintWindow::ActivateHint(pm::TRect{rect.Left, bottom, rect.Left + w - 1, bottom + h - 1}, hint);

    // Only what the hint paints is shown: the body, its outline and the shadow.
    QImage painted(size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        pm::TCanvas canvas(painter, painted.height());
        canvas.SetFont(font());
        Redraw(canvas, pm::ClientRect(this));
    }
    // The mask is rebuilt on each activation because the size and the shape follow each hint.
    setMask(QBitmap::fromImage(painted.createAlphaMask()));
}

void TCustomHintWindow::Redraw(pm::TCanvas& canvas, const pm::TRect& rect)
{
    const TCustomHint* hint = ActiveHint();
    if (!hint)
        return;
    const int ss = hint->ShadowSize();
    // The body, the shadow and the text are laid out in the whole window; painting is
    // limited to the rectangle asked for.
    const pm::TRect client = pm::ClientRect(this);
    canvas.SetPenColor(hint->HintColor());
    canvas.SetPenWidth(1);
    canvas.SetBrushStyle(pm::bsSolid);
    canvas.SetBrushColor(hint->HintColor());
    canvas.SetClipRect(rect);

    // y grows upward here. Example: client 0..125 by 0..33 with shadow 10 gives a body from (0,
    // 10) to (111, 29), leaving the shadow's strip at the right and bottom and a 4-pixel margin.
    const pm::TRect body{client.Left, client.Bottom + ss, client.Right - ss - 4, client.Top - 4};
    canvas.BeginPath();
    DrawOutline(canvas, body);
    canvas.EndPath();
    canvas.FillPath();
    if (hint->Outlined()) {
        canvas.SetPenColor(hint->OutlineColor());
        DrawOutline(canvas, body);
    }
    if (ss > 0) {
        canvas.SetPenColor(hint->ShadowColor());
        canvas.BeginPath();
        DrawOutline(canvas, body);
        canvas.EndPath();
        // Excluding the body's path from the clip keeps the shadow from painting over the body.
        canvas.ExcludeClipPath();
        if (hint->ShadowStyle() == shsHatched) {
            canvas.SetBrushStyle(pm::bsDiagCross);
            canvas.SetBrushColor(pm::clBlack);
        } else {
            canvas.SetBrushColor(hint->ShadowColor());
        }
        const pm::TRect shadow{client.Left + ss, client.Bottom, client.Right - 4, client.Top - ss - 4};
        canvas.BeginPath();
        DrawOutline(canvas, shadow);
        canvas.EndPath();
        canvas.FillPath();
        // The brush goes back to solid so that later fills are not hatched.
        canvas.SetBrushStyle(pm::bsSolid);
    }
    // Resetting the clip drops the body exclusion, so the text can be drawn inside the body.
    canvas.DeleteClipRegion();
    canvas.SetClipRect(rect);
    canvas.SetPenColor(hint->HintPenColor());
    DrawHintText(canvas, pm::TRect{client.Left, client.Bottom + ss, client.Right - ss - 3, client.Top}, Caption());
    canvas.DeleteClipRegion();
}

void TCustomHintWindow::DrawOutline(pm::TCanvas& canvas, const pm::TRect& rect)
{
    canvas.MoveTo(rect.Left, rect.Bottom);
    canvas.LineTo(rect.Right, rect.Bottom);
    canvas.LineTo(rect.Right, rect.Top);
    canvas.LineTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Left, rect.Bottom);
}

void TCustomHintWindow::DrawHintText(pm::TCanvas& canvas, const pm::TRect& rect, const QString& text)
{
    const TCustomHint* hint = ActiveHint();
    if (!hint)
        return;
    canvas.SetClipRect(rect);
    canvas.SetBrushMode(pm::bmTransparent);
    const int lineHeight = canvas.TextHeight();
    const int w = canvas.TextWidth(text);
    if (w < WrapLimit(*hint)) {
        // Centred in the rectangle, but never starting left of its left edge.
        const int x = std::max(rect.Left + (rect.Right - rect.Left - w) / 2, rect.Left);
        const int y = std::max(rect.Bottom + (rect.Top - rect.Bottom - lineHeight) / 2, rect.Bottom);
        canvas.TextOut(x, y, text);
    } else {
        const TWrappedText wrapped = WrapHintText(
            text, WrapLimit(*hint), [&canvas](const QString& s) { return canvas.TextWidth(s); }, lineHeight);
        const int x = std::max(rect.Left + (rect.Right - rect.Left - wrapped.width) / 2, rect.Left);
        int y = rect.Top - lineHeight - (rect.Top - rect.Bottom - wrapped.height) / 2;
        for (const QString& line : wrapped.lines) {
            canvas.TextOut(x, y, line);
            y -= lineHeight;
        }
    }
    // The brush mode goes back to opaque so that later drawing on this canvas is not transparent.
    canvas.SetBrushMode(pm::bmOpaque);
    canvas.DeleteClipRegion();
}

TBalloonHintWindow::TBalloonHintWindow() = default;

TBalloonHintWindow::~TBalloonHintWindow() = default;

void TBalloonHintWindow::ActivateHint(const pm::TRect& rect, const QString& hint)
{
    // 8 extra pixels across and 15 up make room for the tail below the body.
    PlaceHint(rect, hint, 8, 15);
}

void TBalloonHintWindow::DrawOutline(pm::TCanvas& canvas, const pm::TRect& rect)
{
    const int L = rect.Left, B = rect.Bottom, R = rect.Right, T = rect.Top;
    const TBalloonHint* balloon = ActiveBalloonHint();
    const TBalloonShape shape = balloon ? balloon->BalloonShape() : bshRounded;
    // From the tail's tip, the lower-left corner, to the body.
    canvas.MoveTo(L, B);
    // The tail rises 20 across and 15 up, so the body's lower edge lies 15 above the tip.
    canvas.LineTo(L + 20, B + 15);
    if (shape == bshRectangle) {
        canvas.LineTo(R, B + 15);
        canvas.LineTo(R, T);
        canvas.LineTo(L + 5, T);
        canvas.LineTo(L + 5, B + 15);
        canvas.LineTo(L + 10, B + 15);
    } else {
        canvas.LineTo(R - 8, B + 15);
        // Each corner is an arc centred 8 pixels in from both edges of the body.
        canvas.Arc(R - 8, B + 23, 8, 270, 90);
        canvas.LineTo(R, T - 8);
        canvas.Arc(R - 8, T - 8, 8, 0, 90);
        canvas.LineTo(L + 13, T);
        canvas.Arc(L + 13, T - 8, 8, 90, 90);
        canvas.LineTo(L + 5, B + 23);
        // Ends close to the tail's base.
        canvas.Arc(L + 13, B + 23, 8, 180, 70);
        // The outline comes back to the tail's base at L + 10, so the base spans L + 10 to L + 20.
        canvas.LineTo(L + 10, B + 15);
    }
    canvas.LineTo(L, B);
}

void TBalloonHintWindow::DrawHintText(pm::TCanvas& canvas, const pm::TRect& rect, const QString& text)
{
    // Above the tail.
    TCustomHintWindow::DrawHintText(canvas, pm::TRect{rect.Left + 4, rect.Bottom + 15, rect.Right, rect.Top}, text);
}

} // namespace brenvik
