#pragma once
// The class library's speed button: a button with a picture (`Glyph`) and a caption laid
// out by `Layout`, `Margin` and `Spacing`; with a `GroupIndex` it stays down when clicked
// (one of its group at a time, or none with `AllowAllUp`).
//
// Painting runs in the class library's order: the face in the button's colour, then
// `DrawButtonFrame` with the pressed look (which limits the rest of the painting to the
// inside of the frame), then the caption, then `DrawButtonGlyph` with `Glyph`, only when
// `Glyph` is not empty. Pictures are drawn with their lower-left pixel's colour
// transparent. Mouse handlers receive the class library's button, shift state and a
// position from the button's lower-left corner.
//
// The button takes no keyboard focus unless its owner gives it a focus policy. With the
// focus it shows a dotted frame inside its edge, and Space, Enter and Return press it. The
// frame shows once keys brought the focus: the focus a window hands its first button as it
// becomes active shows none until a key moves it (a menu of buttons opened by the mouse
// looks as it always did), and a press of the mouse hides it.

#include "controls/FormResources.h"

#include "platform/pm/Accessibility.h"
#include "platform/pm/Canvas.h"
#include "platform/pm/Mouse.h"

#include <QAbstractButton>
#include <QImage>

namespace qor {

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);
    ~TSpeedButton() override;

    const QImage& Glyph() const { return m_glyph; }
    void SetGlyph(const QImage& glyph);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption)
    {
        setText(caption);
        pm::NameByHint(this);
    }
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    // Distance of picture and caption from the edge they are laid out from; -1 centres them.
    int Margin() const { return m_margin; }
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);

    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int groupIndex);
    bool Down() const { return m_down; }
    // Only a button with a group index stays down.
    void SetDown(bool down);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool allowAllUp) { m_allowAllUp = allowAllUp; }

    // Whether the platform shows the button pressed (held down over it, or `Down`).
    bool IsPressed() const { return isDown() || m_down; }

    // Form data. `ReadResource` takes "rnGlyph" and answers false for names it does not
    // know; `WriteResource` writes the resources and stops at the first the stream refuses.
    virtual bool ReadResource(const QString& name, const QByteArray& data);
    virtual bool WriteResource(TResourceStream& stream);
    // Marks the button as an internal part of another component (its pictures are stored
    // by that component).
    void SetInternalPart(bool internal) { m_internalPart = internal; }
    bool IsInternalPart() const { return m_internalPart; }

    QSize sizeHint() const override;

    // Gives the button the focus as a key does: its frame shows, also where the window
    // becomes active only now.
    void TakeKeyFocus();
    // Whether the focus frame shows now.
    bool ShowsFocus() const { return hasFocus() && m_focusShown; }

signals:
    void OnMouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);
    void OnMouseUp(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);
    void OnMouseMove(pm::TShiftState Shift, int X, int Y);

protected:
    // Each fires its event; the platform's own handling of the mouse has already run.
    virtual void MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);
    virtual void MouseUp(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y);
    virtual void MouseMove(pm::TShiftState Shift, int X, int Y);

    // A 3-D frame, sunken when pressed; then the painting is limited to its inside.
    virtual void DrawButtonFrame(pm::TCanvas& canvas, bool Pressed);
    // Draws a picture where the layout puts `Glyph`, one pixel right and down when pressed.
    virtual void DrawButtonGlyph(pm::TCanvas& canvas, const QImage& Glyph, bool Pressed);

    // Lays out caption and picture again and repaints (after a change of the layout).
    void UpdateLayout();

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void clickedInGroup();
    // The caption's size, measured once and kept until the caption or the font changes, so
    // that a repaint (each hover and press) shapes the caption only to draw it.
    void measureCaption(const QString& caption);

    QImage m_glyph;
    TButtonLayout m_layout = blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
    bool m_internalPart = false;
    bool m_focusShown = false;
    pm::TPoint m_glyphPos;  // lower-left corner of the glyph in this painting
    bool m_captionMeasured = false;
    QString m_measuredCaption;
    QSize m_captionSize;
    int m_captionAscent = 0;
};

} // namespace qor
