#pragma once
// What a window leaves until its first frame is on the screen (menus, dialogs, the first
// listing, the files it reads): one piece of work, run once, after the window's first frame
// has gone to the display, when the event loop has nothing else to do.
//
// A frame counts once the watched widget has been painted while its window is exposed: the
// window system draws that paint into the window before the event loop turns again. A paint
// into a picture of the widget (grab, render) before the window is on the screen does not
// count.

#include <QObject>

#include <functional>

class QTimer;
class QWidget;

namespace pm {

class TAfterFirstPaint : public QObject {
public:
    // Watches `painted` (the window, or the part of it whose paint is the one awaited); the
    // work is done by `work`, which the watched widget must outlive.
    TAfterFirstPaint(QWidget* painted, std::function<void()> work);
    ~TAfterFirstPaint() override;

    // From now on the next paint counts (one before, under a modal dialog, does not). With a
    // limit, the work also runs when no paint has come after `latestMs` (a window that starts
    // minimised, or a screen that is off).
    void Start(int latestMs = -1);
    // The work in the event loop's next turn, as after a paint.
    void Queue();
    // The work now, for what needs it before the paint.
    void RunNow();
    // The work never runs (the window ends first).
    void Cancel();
    // The work is still to come.
    bool Pending() const { return !m_done; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_painted;
    std::function<void()> m_work;
    QTimer* m_latest = nullptr;
    // Fires once the events that came with the frame have been handled.
    QTimer* m_idle = nullptr;
    bool m_done = false;
};

} // namespace pm
