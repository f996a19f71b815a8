#pragma once
// The class library's up-down control, as far as the spin button builds on it: two arrow
// buttons one above the other, each a bitmap button (`TUpDownBtn`), that step `Position`
// by `Increment` between `Min` and `Max` and fire `OnClick`.
//
// An arrow button runs its `OnClick` handler when clicked (the up-down control sets its
// own; assigning another replaces it) and repeats while held. It paints as a bitmap button
// (face, frame and the first of its `NumGlyphs` pictures, whose lower-left pixel's colour
// is transparent) with an arrow drawn over it; an `OnPaint` handler paints in place of all
// that and may call `PaintBitmapButton` for the bitmap button's painting alone.

#include "controls/SpeedButton.h"

#include <QWidget>

#include <functional>

namespace brenvik {

enum TUDBtnType { btNext, btPrev };

class TUpDownBtn : public qor::TSpeedButton {
    Q_OBJECT
public:
    TUpDownBtn(TUDBtnType kind, QWidget* parent);
    ~TUpDownBtn() override;

    TUDBtnType Kind() const { return m_kind; }

    // The button keeps its own copy of the picture; the picture holds `NumGlyphs` pictures
    // side by side, of which the first is shown.
    const QImage& Glyph() const { return m_glyphs; }
    void SetGlyph(const QImage& glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int numGlyphs);

    std::function<void(QObject* Sender)> OnClick;
    std::function<void(TUpDownBtn* Sender, const pm::TRect& rect)> OnPaint;

    // The bitmap button's own painting of a rectangle; only from within an `OnPaint` handler.
    void PaintBitmapButton(const pm::TRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFirstGlyph();

    TUDBtnType m_kind;
    QImage m_glyphs;
    int m_numGlyphs = 1;
};

class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);
    ~TUpDown() override;

    TUpDownBtn* UpButton() const { return m_up; }
    TUpDownBtn* DownButton() const { return m_down; }

    int Min() const { return m_min; }
    void SetMin(int min) { m_min = min; }
    int Max() const { return m_max; }
    void SetMax(int max) { m_max = max; }
    int Increment() const { return m_increment; }
    void SetIncrement(int increment) { m_increment = increment; }
    int Position() const { return m_position; }
    void SetPosition(int position);

signals:
    void OnClick(QObject* Sender, brenvik::TUDBtnType Button);

protected:
    // The control's own handling of its buttons: a step within Min and Max, then OnClick.
    void ButtonClick(QObject* Sender);
    // The upper button over the upper half, the lower one over the rest.
    void LayOutButtons();
    void resizeEvent(QResizeEvent* event) override;

private:
    TUpDownBtn* m_up;
    TUpDownBtn* m_down;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    int m_position = 0;
};

} // namespace brenvik
