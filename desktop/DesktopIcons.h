#pragma once
// The controls of a desktop object on the desktop window: its icon `TDImage` and its
// caption `TDLabel`. A press on either does nothing of its own (it neither raises nor
// activates the desktop); a click and a double click on the icon are its events. An icon
// pressed and moved is dragged within the desktop window, without a drag of the platform:
// the desktop decides where it may land and moves it there at the release.

#include "platform/pm/Picture.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cstdint>

namespace wex {

class TMainForm;

class TDImage : public QWidget {
    Q_OBJECT
public:
    explicit TDImage(TMainForm* desktop);

    // Shows the selection frame.
    bool Selected = false;
    // The number of the icon's object in the desktop's table, from 1.
    int16_t ObjectIndex = 0;
    // The desktop's wallpaper while one is in use, else none; not owned.
    const QImage* WallpaperRef = nullptr;
    // The icon's picture: an icon image or a bitmap.
    pm::TPicture Picture;

    TMainForm* Desktop() const { return m_desktop; }

    // Paints the whole icon: what the desktop shows at its place, its picture, the frame.
    void Redraw(QPainter& painter);

signals:
    void OnClick(wex::TDImage* sender);
    void OnDblClick(wex::TDImage* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TMainForm* m_desktop;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressAt;
};

class TDLabel : public QLabel {
    Q_OBJECT
public:
    explicit TDLabel(QWidget* desktop);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace wex
