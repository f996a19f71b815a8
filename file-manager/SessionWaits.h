#pragma once
// The sessions the main window waits for without blocking: picture converters and the
// copier. Each wait ends when its session ends (told by the system where it tells; looked
// for every few milliseconds where it does not, as for a recorded session) or its time is
// up. A session that outlived its wait is ended when its wait says so (a
// preview no one waits for any more), else still watched for a while; either way the files
// it was given are removed once it is done with them. Only the timer answers the waits of
// other sessions, never a call of Start: an answer lists the folder.

class QSocketNotifier;

#include "platform/os/Os2Types.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <climits>
#include <functional>
#include <list>
#include <memory>

namespace brenvik {

class TSessionWaits : public QObject {
public:
    // A wait that lasts as long as its session.
    static constexpr int NoLimit = INT_MAX;
    // What becomes of a session that outlives its wait, or the window.
    enum class TOutlived { Runs, Ended };

    explicit TSessionWaits(QObject* parent);
    ~TSessionWaits() override;

    // `done` learns whether the session ended with exit code 0 within `limitMs`; a session
    // without a process (none started, or nothing to wait for) has ended, not well, and
    // `done` is called before Start returns, as it is for a `limitMs` of 0. `files` (OS/2
    // paths) are removed once the session is over.
    void Start(os2::ULONG processId, int limitMs, const QStringList& files, std::function<void(bool)> done,
               TOutlived outlived = TOutlived::Runs);

private:
    // The system's notice that a session's process has ended.
    class Ending {
    public:
        Ending(int descriptor, TSessionWaits* waits);
        ~Ending();
        Ending(const Ending&) = delete;
        Ending& operator=(const Ending&) = delete;
        // Whether the notice came; it is not listened for any more.
        bool Seen() const { return m_seen; }

    private:
        int m_descriptor;
        QSocketNotifier* m_notifier;
        bool m_seen = false;
    };

    struct Run {
        os2::ULONG processId;
        QElapsedTimer since;
        int limitMs;
        QStringList files;
        std::function<void(bool)> done;
        TOutlived outlived;
        bool answered;
        std::unique_ptr<Ending> ending; // none: looked for every few milliseconds
    };

    static void RemoveFiles(const Run& run);
    // Looks at every session.
    void Watch();
    // Looks at the sessions from `from` to `to`; ends at the first answer.
    void Look(std::list<Run>::iterator from, std::list<Run>::iterator to);
    // Sets the timer for the next look: at once for an end seen or a wait over, at the next
    // limit, or soon where a session's end is not told.
    void Schedule();

    std::list<Run> m_runs;
    QTimer m_timer;
    bool m_watching = false;
};

} // namespace brenvik
