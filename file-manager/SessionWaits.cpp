#include "file-manager/SessionWaits.h"

#include "platform/os/FileOps.h"
#include "platform/os/Sessions.h"

namespace brenvik {

namespace {

// How long a session that outlived its wait is still watched, to remove its files.
constexpr int AbandonAfterMs = 60 * 1000;
// How often running sessions are looked at.
constexpr int WatchEveryMs = 50;
// How long the window, as it closes, waits for a session it killed to be gone.
constexpr int CollectKilledMs = 2000;

} // namespace

TSessionWaits::TSessionWaits(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(WatchEveryMs);
    connect(&m_timer, &QTimer::timeout, this, &TSessionWaits::Watch);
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
    Run run{processId, {}, limitMs, files, std::move(done), outlived, false};
    run.since.start();
    m_runs.push_back(std::move(run));
    if (!m_timer.isActive())
        m_timer.start();
    // Only the new session is looked at now. The others are answered from the timer: an
    // answer lists the folder, which in the middle of the caller's work (a preview started
    // by a new selection) would take that selection away.
    Look(std::prev(m_runs.end()), m_runs.end());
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
    if (m_runs.empty())
        m_timer.stop();
}

} // namespace brenvik
