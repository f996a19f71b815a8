#pragma once
// What the tests of the buttons and boxes share: pictures of one colour, pixels read in
// PM coordinates, where a list box shows a line, and a beep counter.

#include "controls/ListBox.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/SysColors.h"

#include <QImage>
#include <QTest>
#include <QWidget>

namespace qor::testing {

inline QImage SolidPicture(int width, int height, QRgb rgb)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(rgb | 0xFF000000u);
    return image;
}

// A picture with a white ground (the transparent lower-left pixel) and a coloured square
// inside, as the suite's pictures are drawn.
inline QImage PictureOnWhite(int size, QRgb rgb)
{
    QImage image = SolidPicture(size, size, 0xFFFFFF);
    for (int y = 1; y < size - 1; ++y)
        for (int x = 1; x < size - 1; ++x)
            image.setPixel(x, y, rgb | 0xFF000000u);
    return image;
}

// Shows a window and makes it the active one (under X11 too, where showing does not).
inline bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

inline QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixel at PM coordinates (origin at the lower-left pixel).
inline QRgb PmPixel(const QImage& image, int x, int y)
{
    return image.pixel(x, image.height() - 1 - y) & 0xFFFFFF;
}

inline QRgb Rgb(pm::TColor color)
{
    return pm::ColorToRGB(color);
}

// The centre of a list box's line, in its viewport.
inline QPoint LineCentre(const qor::TListBox& list, int index)
{
    const pm::TRect r = list.ItemRect(index);
    return pm::QtPoint(list.viewport(), pm::TPoint{(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2});
}

// Counts the beeps sounded while it lives.
class BeepCounter {
public:
    BeepCounter();
    ~BeepCounter();
    int count() const;
    unsigned lastFrequency() const;
    unsigned lastDuration() const;
};

} // namespace qor::testing
