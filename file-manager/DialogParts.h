#pragma once
// What the file manager's properties and shortcut dialogs share: the paint box that draws
// their item's icon (and the drive's disc), their frame, their controls placed as the
// form records give them, and the main window they take their colour from.

#include "platform/pm/Canvas.h"
#include "platform/pm/Form.h"
#include "platform/pm/IconHandles.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace qor {
class TBevel;
} // namespace qor

namespace brenvik {

// The class library's paint box: the owner paints it in PM coordinates.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent);

    std::function<void(pm::TCanvas& canvas)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Fills the box with `fill`, then draws the icon (0: none) at its lower-left corner in its
// normal size.
void PaintItemIcon(pm::TCanvas& canvas, const QWidget* box, pm::TColor fill, pm::HPOINTER icon);

// A fixed dialog frame without an entry in the window list, white, centred on the screen
// whenever it is shown, with the client size of the design.
void MakePropertiesFrame(pm::TForm* form, int clientWidth, int clientHeight);
// A label placed by its left and bottom edges; `width` 0: as far as the design's right
// margin (x 310).
QLabel* PlaceLabel(QWidget* parent, const QString& text, const char* name, int left, int bottom, int width = 0,
                   int height = 16);

// A separator line 260 pixels wide, and a push button, placed alike.
qor::TBevel* PlaceLine(QWidget* parent, const char* name, int left, int bottom);
QPushButton* PlaceButton(QWidget* parent, const QString& text, const char* name, int left, int bottom, int width,
                         int height);

// The main window's colour, and the icon of its file list's current item (0 for none).
pm::TColor MainWindowColor();
pm::HPOINTER CurrentItemIcon();
// Makes the main window the active window again.
void ActivateMainWindow();

} // namespace brenvik
