#pragma once
// The suite's flat tool-bar buttons.
//
// `TExplorerButtonBase` holds what every flat button shares: it shows no frame while it
// rests, a raised frame while the pointer is over it (it is then hot) or while the left
// mouse button holds it, and a sunken frame while it is pressed. The pointer makes it hot
// only while the program is active. The hot state ends when the pointer leaves (a button
// still held stays hot until it is released) or when the program loses the focus; the
// hover timer (50 ms) runs only from a pointer movement over the button until it ends.
//
// `TExplorerButton` adds a picture for the hot or held look (`GlyphUp`) and one for the
// pressed look (`GlyphDown`); an empty or missing one falls back to `Glyph`. The button
// holds its own copies of both.

#include "controls/SpeedButton.h"

#include <QTimer>

#include <memory>

namespace qor {

class TExplorerButtonBase : public TSpeedButton {
    Q_OBJECT
public:
    explicit TExplorerButtonBase(QWidget* parent = nullptr);
    ~TExplorerButtonBase() override;

    bool Hot() const { return m_hot; }
    bool Held() const { return m_held; }
    // Made with the first pointer movement over the button (or the first asking): most
    // buttons of a window are never hovered.
    QTimer* HoverTimer() const;

    // Draws the raised and sunken frames this many pixels inside the client rectangle
    // (0; the address book's build uses 1). The flat look does not move.
    int FrameInset() const { return m_frameInset; }
    void SetFrameInset(int inset);

    // Whether the program holds the input focus (one of its windows is active).
    static bool IsProgramActive();

public slots:
    void HoverTimerTick();

protected:
    void MouseDown(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y) override;
    void MouseUp(pm::TMouseButton Button, pm::TShiftState Shift, int X, int Y) override;
    void MouseMove(pm::TShiftState Shift, int X, int Y) override;
    void DrawButtonFrame(pm::TCanvas& canvas, bool Pressed) override;

    // Whether the hot or held look applies (an enabled button that is hot or held).
    bool ShowsRaised() const { return (m_hot || m_held) && isEnabled(); }

    void leaveEvent(QEvent* event) override;

private:
    bool m_hot = false;
    bool m_held = false;
    int m_frameInset = 0;
    mutable QTimer* m_hoverTimer = nullptr;
};

class TExplorerButton : public TExplorerButtonBase {
    Q_OBJECT
public:
    explicit TExplorerButton(QWidget* parent = nullptr);
    ~TExplorerButton() override;

    // The pictures, created empty on first reading; never missing afterwards. A caller may
    // draw into or assign to what they return, then call `update()`.
    QImage& GetGlyphDown();
    QImage& GetGlyphUp();
    // Copies the picture (nullptr clears it) and lays the button out again.
    void SetGlyphDown(const QImage* bitmap);
    void SetGlyphUp(const QImage* bitmap);
    bool HasGlyphDown() const { return m_glyphDown != nullptr; }
    bool HasGlyphUp() const { return m_glyphUp != nullptr; }

    // "rnGlyphDown" and "rnGlyphUp" besides the speed button's resources.
    bool ReadResource(const QString& name, const QByteArray& data) override;
    bool WriteResource(TResourceStream& stream) override;

protected:
    void DrawButtonGlyph(pm::TCanvas& canvas, const QImage& Glyph, bool Pressed) override;

private:
    std::unique_ptr<QImage> m_glyphDown;
    std::unique_ptr<QImage> m_glyphUp;
};

} // namespace qor
