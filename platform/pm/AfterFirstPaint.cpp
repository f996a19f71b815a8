#include "platform/pm/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace pm {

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
}

bool TAfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_painted && event->type() == QEvent::Paint) {
        m_painted->removeEventFilter(this);
        Queue();
    }
    return false;
}

} // namespace pm
