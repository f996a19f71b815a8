#include "file-manager/SessionWaits.h"

#include "platform/os/FileOps.h"
#include "platform/os/Sessions.h"

#include <QSocketNotifier>

#include <algorithm>
#include <limits>

#include <unistd.h>

namespace brenvik {

namespace {

// How long a session that outlived its wait is still watched, to remove its files.
constexpr int AbandonAfterMs = 60 * 1000;
// How often running sessions whose end the system does not tell are looked at.
constexpr int WatchEveryMs = 50;
// How long the window, as it closes, waits for a session it killed to be gone.
constexpr int CollectKilledMs = 2000;

} // namespace

TSessionWaits::Ending::Ending(int descriptor, TSessionWaits* waits)
    : m_descriptor(descriptor), m_notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, waits))
{
    QObject::connect(m_notifier, &QSocketNotifier::activated, waits, [this, waits] {
        // The descriptor stays readable until the session is collected: heard once.
        m_notifier->setEnabled(false);
        m_seen = true;
        waits->Watch();
        waits->Schedule();
    });
}

TSessionWaits::Ending::~Ending()
{
    // Not listened for before the descriptor closes; the notifier may be the one whose
    // notice is being handled now.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    ::close(m_descriptor);
}

TSessionWaits::TSessionWaits(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        Watch();
        Schedule();
    });
}

TSessionWaits::~TSessionWaits()
{
    for (const Run& run : m_runs) {
        if (run.outlived == TOutlived::Ended && run.processId != 0 && !os2::WaitForSession(run.processId, 0)
            && os2::DosKillProcess(os2::DKP_PROCESS, run.processId) == os2::NO_ERROR)
            os2::WaitForSession(run.processId, CollectKilledMs);
        RemoveFiles(run);
    }
}

void TSessionWaits::Start(os2::ULONG processId, int limitMs, const QStringList& files, std::function<void(bool)> done,
                          TOutlived outlived)
{
    Run run{processId, {}, limitMs, files, std::move(done), outlived, false, nullptr};
    run.since.start();
    if (const int descriptor = os2::SessionEndDescriptor(processId); descriptor >= 0)
        run.ending = std::make_unique<Ending>(descriptor, this);
    m_runs.push_back(std::move(run));
    // Only the new session is looked at now. The others are answered from the timer: an
    // answer lists the folder, which in the middle of the caller's work (a preview started
    // by a new selection) would take that selection away.
    Look(std::prev(m_runs.end()), m_runs.end());
    Schedule();
}

void TSessionWaits::Schedule()
{
    // A look that is on schedules when it is done.
    if (m_watching)
        return;
    qint64 next = std::numeric_limits<qint64>::max();
    for (const Run& run : m_runs) {
        if (!run.ending)
            next = std::min<qint64>(next, WatchEveryMs);
        else if (run.ending->Seen())
            next = 0;
        if (run.limitMs == NoLimit)
            continue;
        const qint64 waited = run.since.elapsed();
        const qint64 until = (run.answered ? qint64(run.limitMs) + AbandonAfterMs : qint64(run.limitMs)) - waited;
        next = std::min(next, std::max<qint64>(until, 0));
    }
    if (next == std::numeric_limits<qint64>::max())
        m_timer.stop();
    else
        m_timer.start(int(std::min<qint64>(next, std::numeric_limits<int>::max())));
}

void TSessionWaits::RemoveFiles(const Run& run)
{
    for (const QString& file : run.files)
        os2::DosDelete(file);
}

void TSessionWaits::Watch()
{
    Look(m_runs.begin(), m_runs.end());
}

void TSessionWaits::Look(std::list<Run>::iterator from, std::list<Run>::iterator to)
{
    // An answer may list the folder, which lets timers run: one look at a time, and
    // after an answer the next tick goes on.
    if (m_watching)
        return;
    m_watching = true;
    for (auto it = from; it != to;) {
        int exitCode = -1;
        const bool ended = it->processId == 0 || os2::WaitForSession(it->processId, 0, &exitCode);
        const qint64 waited = it->since.elapsed();
        if (!ended && !it->answered && waited >= it->limitMs) {
            // Its wait is over; the session is still watched, to remove its files once it is
            // done with them. One that is ended now is collected at a later look.
            it->answered = true;
            if (it->outlived == TOutlived::Ended)
                os2::DosKillProcess(os2::DKP_PROCESS, it->processId);
            const std::function<void(bool)> done = it->done;
            done(false);
            break;
        }
        if (ended || waited >= int64_t(it->limitMs) + AbandonAfterMs) {
            Run run = std::move(*it);
            it = m_runs.erase(it);
            if (!run.answered)
                run.done(ended && exitCode == 0);
            RemoveFiles(run);
            if (!run.answered)
                break;
            continue;
        }
        ++it;
    }
    m_watching = false;
}

} // namespace brenvik
