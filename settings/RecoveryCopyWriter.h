#pragma once
// The one thread of a program that writes its recovery copies (DocumentRecovery.h), so that a
// pause in typing never holds the window while a large text is encoded and written: the
// window's thread takes the text as it stands (a snapshot, in milliseconds) and hands the
// write over; the thread writes one copy after the other, of each document only its newest
// text. It touches none of the window's objects: what became of a write is told back through
// this object, on the thread that made it.
//
// A program makes one and shares it between its documents; the last owner to let it go waits
// for the write in progress, told to stop, and ends the thread.

#include "platform/os/Os2Types.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace qor {

class TRecoveryCopyWriter : public QObject {
    Q_OBJECT
public:
    // The write of a copy, run on the thread; `stop` is set when the copy's owner takes the
    // write back (it then ends early and changes nothing).
    using Work = std::function<os2::APIRET(const std::atomic<bool>& stop)>;
    // What became of it, on the owner's thread; not called for a write taken back.
    using Done = std::function<void(os2::APIRET rc)>;

    TRecoveryCopyWriter();
    ~TRecoveryCopyWriter() override;
    TRecoveryCopyWriter(const TRecoveryCopyWriter&) = delete;
    TRecoveryCopyWriter& operator=(const TRecoveryCopyWriter&) = delete;

    // Queues the write of the copy `owner` keeps, in the place of one of it still waiting.
    void Post(const void* owner, Work work, Done done);
    // Takes back what waits for the owner's copy, and stops and waits for its write in
    // progress: the owner may then write or remove its copy itself.
    void Settle(const void* owner);
    // Whether a write of the owner's copy waits or runs, or its outcome is not yet told.
    bool Busy(const void* owner) const { return m_tickets.count(owner) != 0; }

private:
    struct Job {
        const void* owner;
        quint64 ticket;
        Work work;
        Done done;
    };
    void run();
    void deliver(const void* owner, quint64 ticket, os2::APIRET rc, const Done& done);

    // Used on the owners' thread only: the newest write of each owner not yet told.
    std::unordered_map<const void*, quint64> m_tickets;
    quint64 m_lastTicket = 0;

    // Shared with the thread, under the mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;    // work came, or the end
    std::condition_variable m_settled; // the write in progress ended
    std::deque<Job> m_waiting;
    const void* m_running = nullptr; // the owner whose copy is being written
    std::atomic<bool> m_stopRunning{false};
    bool m_ending = false;

    std::thread m_thread;
};

} // namespace qor
