#include "platform/pm/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace pm {

namespace {

// The widget's window is on the screen: a paint now is one of its frames, not a picture of it.
bool OnScreen(const QWidget* widget)
{
    const QWindow* window = widget->window()->windowHandle();
    return window && window->isExposed();
}

} // namespace

TAfterFirstPaint::TAfterFirstPaint(QWidget* painted, std::function<void()> work)
    : QObject(painted), m_painted(painted), m_work(std::move(work))
{
}

TAfterFirstPaint::~TAfterFirstPaint() = default;

void TAfterFirstPaint::Start(int latestMs)
{
    if (m_done)
        return;
    m_painted->installEventFilter(this);
    if (latestMs >= 0 && !m_latest) {
        m_latest = new QTimer(this);
        m_latest->setSingleShot(true);
        connect(m_latest, &QTimer::timeout, this, &TAfterFirstPaint::RunNow);
        m_latest->start(latestMs);
    }
}

void TAfterFirstPaint::Queue()
{
    if (!m_done)
        QMetaObject::invokeMethod(this, &TAfterFirstPaint::RunNow, Qt::QueuedConnection);
}

void TAfterFirstPaint::RunNow()
{
    if (m_done)
        return;
    Cancel();
    m_work();
}

void TAfterFirstPaint::Cancel()
{
    m_done = true;
    m_painted->removeEventFilter(this);
    if (m_latest)
        m_latest->stop();
    if (m_idle)
        m_idle->stop();
}

bool TAfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_painted && event->type() == QEvent::Paint && OnScreen(m_painted)) {
        m_painted->removeEventFilter(this);
        // The paint is drawn into the window as soon as the whole window has been painted,
        // before the event loop turns again. A timer of no interval fires once the loop has
        // handled what was waiting (the rest of the window's events, the display's answers).
        m_idle = new QTimer(this);
        m_idle->setSingleShot(true);
        connect(m_idle, &QTimer::timeout, this, &TAfterFirstPaint::RunNow);
        m_idle->start(0);
    }
    return false;
}

} // namespace pm
