#pragma once
// What a window leaves until its first frame is on the screen (menus, dialogs, the first
// listing, the files it reads): one piece of work, run once, in the event loop's turn after
// the window's first paint, by which time that paint has reached the screen.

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
    bool m_done = false;
};

} // namespace pm
