#pragma once
// The class library's hint window and the application's hint settings, as far as the
// hint components build on them.
//
// The application shows its controls' tool-tips through Qt until a hint window class is
// installed. From then on an application event filter takes the tool-tip events: the
// hint of the control under the pointer goes to a window of that class (one at a time),
// which stays until the pointer leaves the control, a key or mouse button is pressed, or
// ten seconds pass. Removing the class returns the tool-tips to Qt and closes the window.

#include "platform/pm/Canvas.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/SysColors.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace brenvik {

// Where hints appear relative to the pointer.
enum THintOrigin { hoAbove, hoBelow };

class THintWindow : public QWidget {
    Q_OBJECT
public:
    THintWindow();
    ~THintWindow() override;

    // The hint shown.
    QString Caption() const { return m_caption; }

    // Shows a hint. The application passes a rectangle (PM screen coordinates) whose
    // lower-left corner is the pointer; the window takes the rectangle as its own, moved
    // where needed to lie on the screen, and shows itself.
    virtual void ActivateHint(const pm::TRect& rect, const QString& hint);
    // Where the window is, in PM screen coordinates.
    pm::TRect ScreenRect() const;

protected:
    // Paints the update rectangle: the platform's look, a framed box in the hint colour.
    virtual void Redraw(pm::TCanvas& canvas, const pm::TRect& rect);
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

// The application's hint colours and placement (clInfo, clInfoText and hoBelow at first).
pm::TColor ApplicationHintColor();
void SetApplicationHintColor(pm::TColor color);
pm::TColor ApplicationHintPenColor();
void SetApplicationHintPenColor(pm::TColor color);
THintOrigin ApplicationHintOrigin();
void SetApplicationHintOrigin(THintOrigin origin);
// The delay between the pointer coming to rest on a control and its hint showing, in
// milliseconds (the style's own delay until it is set).
int ApplicationHintPause();
void SetApplicationHintPause(int ms);

// The application's hint window class: makes the window that shows a hint. An empty class
// returns the tool-tips to Qt.
using THintWindowClass = std::function<std::unique_ptr<THintWindow>()>;
void SetHintWindowClass(THintWindowClass windowClass);
bool HasHintWindowClass();
// The window showing a hint now, or nullptr.
THintWindow* ShownHintWindow();

} // namespace brenvik
