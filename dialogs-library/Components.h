#pragma once
// Components of the class library that the library's forms place and Qt has no match
// for: the paint box, and the label that sizes itself to its text.

#include "platform/pm/Canvas.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace qordlgs::dialogs {

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent);

    // Sender, canvas of the whole box, and the rectangle to paint (PM coordinates).
    std::function<void(TPaintBox* sender, pm::TCanvas& canvas, const pm::TRect& rect)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Fills a paint box with `fill` and draws the icon `icon` (0: none) at its lower-left
// corner, at the icon's own size; what the library's boxes do with their icon handle.
void PaintIconBox(pm::TCanvas& canvas, const QWidget* box, pm::TColor fill, uint32_t icon);

// Sizes an auto-size label to its text on one line, keeping its left and bottom edges.
void AutoSizeLabel(QLabel* label);

} // namespace qordlgs::dialogs
