#pragma once
// The hint components. Creating a `TCustomHint` changes how the application shows the
// hints of all its controls: the text is wrapped at `MaxWidth` - `ShadowSize` pixels and
// drawn on a filled body with an optional outline and a drop shadow `ShadowSize` pixels
// right of and below the body, never over it. A `TBalloonHint` draws the body as a speech
// balloon whose tail's tip is the pointer, and makes all hints appear above the pointer.
//
// The component created last is the active one; the hint windows read their settings from
// it each time they size or paint a hint. When the active component is destroyed, the
// application's own tool-tips return.
//
// The hatched shadow is a black diagonal cross-hatch through which what lies beneath the
// hint shows.

#include "file-manager/components/HintWindow.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace brenvik {

enum TShadowStyle { shsSolid, shsHatched };
enum TBalloonShape { bshRectangle, bshRounded };

class TCustomHint : public QObject {
    Q_OBJECT
public:
    // Installs its hint window and becomes the active component; the colours and the
    // placement start as the application's.
    explicit TCustomHint(QObject* owner = nullptr);
    ~TCustomHint() override;

    bool Outlined() const { return m_outlined; }
    void SetOutlined(bool outlined) { m_outlined = outlined; }
    pm::TColor OutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(pm::TColor color) { m_outlineColor = color; }
    // 0 to 50; other values are ignored.
    int ShadowSize() const { return m_shadowSize; }
    void SetShadowSize(int size);
    TShadowStyle ShadowStyle() const { return m_shadowStyle; }
    void SetShadowStyle(TShadowStyle style) { m_shadowStyle = style; }
    pm::TColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(pm::TColor color) { m_shadowColor = color; }
    pm::TColor HintPenColor() const { return m_hintPenColor; }
    void SetHintPenColor(pm::TColor color) { m_hintPenColor = color; }
    pm::TColor HintColor() const { return m_hintColor; }
    void SetHintColor(pm::TColor color) { m_hintColor = color; }
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int width) { m_maxWidth = width; }
    // Also sets the application's placement.
    THintOrigin Origin() const { return m_origin; }
    void SetOrigin(THintOrigin origin);

private:
    bool m_outlined = true;
    pm::TColor m_outlineColor = pm::clBlack;
    int m_shadowSize = 10;
    TShadowStyle m_shadowStyle = shsHatched;
    pm::TColor m_shadowColor = pm::clBlack;
    pm::TColor m_hintPenColor;
    pm::TColor m_hintColor;
    int m_maxWidth = 200;
    THintOrigin m_origin;
};

class TBalloonHint : public TCustomHint {
    Q_OBJECT
public:
    // Installs the balloon window and sets the application's placement to hoAbove; its
    // own `Origin` keeps the placement it found.
    explicit TBalloonHint(QObject* owner = nullptr);
    ~TBalloonHint() override;

    TBalloonShape BalloonShape() const { return m_balloonShape; }
    void SetBalloonShape(TBalloonShape shape) { m_balloonShape = shape; }

private:
    TBalloonShape m_balloonShape = bshRounded;
};

// The active components, or nullptr.
TCustomHint* ActiveHint();
TBalloonHint* ActiveBalloonHint();

// A hint text broken into lines no wider than the limit: each line ends after the last
// break character (blank ! ) , . : ; ? ]) whose line is still narrower than the limit,
// else after the last character that fits, else after one character. The break
// character stays at the line's end and the next line begins right after it.
struct TWrappedText {
    QStringList lines;
    int width = 0;   // the widest line
    int height = 0;  // the lines' heights together
};
TWrappedText WrapHintText(const QString& text, int limit, const std::function<int(const QString&)>& textWidth,
                          int lineHeight);

class TCustomHintWindow : public THintWindow {
    Q_OBJECT
public:
    TCustomHintWindow();
    ~TCustomHintWindow() override;

    // Sizes the window for the hint (one line, or wrapped), places it above or below the
    // pointer as the application's placement says, and shows it.
    void ActivateHint(const pm::TRect& rect, const QString& hint) override;
    // Wraps with the window's font at the active component's limit.
    virtual void WrapText(const QString& text, QStringList& lines, int& width, int& height);

protected:
    void Redraw(pm::TCanvas& canvas, const pm::TRect& rect) override;
    virtual void DrawOutline(pm::TCanvas& canvas, const pm::TRect& rect);
    virtual void DrawHintText(pm::TCanvas& canvas, const pm::TRect& rect, const QString& text);

    // Sizes and shows the window, `extraWidth` and `extraHeight` added after it is placed.
    void PlaceHint(const pm::TRect& rect, const QString& hint, int extraWidth, int extraHeight);
};

class TBalloonHintWindow : public TCustomHintWindow {
    Q_OBJECT
public:
    TBalloonHintWindow();
    ~TBalloonHintWindow() override;

    // As the plain window, 8 pixels wider and 15 higher for the tail.
    void ActivateHint(const pm::TRect& rect, const QString& hint) override;

protected:
    void DrawOutline(pm::TCanvas& canvas, const pm::TRect& rect) override;
    void DrawHintText(pm::TCanvas& canvas, const pm::TRect& rect, const QString& text) override;
};

} // namespace brenvik
