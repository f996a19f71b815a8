#pragma once
// The icon `TDImage` and the caption `TDLabel` of a desktop object. Neither is a window of
// its own: the desktop window paints them over its background, in table order (each icon,
// then its caption), and finds them under the mouse, so a desktop of any number of objects
// costs one window. The desktop hands an icon the mouse events that fall on it: a press
// does nothing of its own (it neither raises nor activates the desktop); a click and a
// double click are its events; an icon pressed and moved is dragged within the desktop
// window, without a drag of the platform: the desktop decides where it may land and moves
// it there at the release. A press on a caption does nothing at all.

#include "platform/pm/Picture.h"
#include "platform/pm/SysColors.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>

class QMouseEvent;
class QPainter;

namespace wex {

class TMainForm;

class TDImage : public QObject {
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

    // The icon's place on the desktop window. Moving it paints nothing: the caller
    // repaints what changed.
    QRect geometry() const { return m_geometry; }
    QPoint pos() const { return m_geometry.topLeft(); }
    int x() const { return m_geometry.x(); }
    int y() const { return m_geometry.y(); }
    QSize size() const { return m_geometry.size(); }
    int width() const { return m_geometry.width(); }
    int height() const { return m_geometry.height(); }
    QRect rect() const { return QRect(QPoint(), size()); }
    void move(QPoint position) { m_geometry.moveTopLeft(position); }
    void move(int x, int y) { move(QPoint(x, y)); }
    void setGeometry(int x, int y, int width, int height) { m_geometry.setRect(x, y, width, height); }
    // Paints the icon's place at once.
    void repaint();

    // Paints the whole icon in its own coordinates: what the desktop shows at its place,
    // its picture, the frame.
    void Redraw(QPainter& painter);

    // The mouse on the icon, in the desktop window's coordinates.
    void MousePress(QMouseEvent* event);
    void MouseMove(QMouseEvent* event);
    void MouseRelease(QMouseEvent* event);
    void MouseDoubleClick(QMouseEvent* event);

signals:
    void OnClick(wex::TDImage* sender);
    void OnDblClick(wex::TDImage* sender);

private:
    TMainForm* m_desktop;
    QRect m_geometry;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressAt;
};

// A caption: its text in one line, shown as written (never read as markup), over whatever
// lies under it.
class TDLabel {
public:
    explicit TDLabel(TMainForm* desktop);

    // The caption as desktop.progs holds it; it shows as names are shown (a dropped
    // object's caption is its file's name).
    QString text() const { return m_text; }
    QString ShownText() const;
    // Sets the text; the size stays until adjustSize.
    void setText(const QString& text) { m_text = text; }
    void SetPenColor(pm::TColor color) { m_penColor = color; }
    pm::TColor PenColor() const { return m_penColor; }

    // The caption's place on the desktop window; moving it paints nothing.
    QRect geometry() const { return m_geometry; }
    QPoint pos() const { return m_geometry.topLeft(); }
    int x() const { return m_geometry.x(); }
    int y() const { return m_geometry.y(); }
    int width() const { return m_geometry.width(); }
    int height() const { return m_geometry.height(); }
    void move(QPoint position) { m_geometry.moveTopLeft(position); }
    // Takes the size of its text in the desktop's font, as a label sizes itself.
    void adjustSize();
    // Paints the caption's place at once.
    void repaint();

    // What its drawing may cover: its place and the outline around it.
    QRect PaintedArea() const { return m_geometry.adjusted(-1, -1, 1, 1); }

    // Draws the text at the caption's place, in the desktop window's coordinates; over a
    // picture, outlined (a pixel all round) in black or white, whichever stands out more
    // from the text's colour, so that it reads on any picture. Over a plain colour the
    // text stands alone, as the user chose it for that colour.
    void Draw(QPainter& painter, bool overPicture) const;

private:
    TMainForm* m_desktop;
    QString m_text;
    QRect m_geometry;
    pm::TColor m_penColor = 0;
};

} // namespace wex
