/*
 * Runs the posted writes one at a time on a worker thread that the first Post starts. Calls on the
 * owners' thread stamp each owner's newest write with a ticket. The worker takes jobs from
 * m_waiting under m_mutex, runs each with the lock released, and queues the outcome back to this
 * object's thread, where deliver drops it unless its ticket is still the newest.
 */
#include "settings/RecoveryCopyWriter.h"

#include <algorithm>

namespace qor {

TRecoveryCopyWriter::TRecoveryCopyWriter() = default;

TRecoveryCopyWriter::~TRecoveryCopyWriter()
{
    {
        std::lock_guard lock(m_mutex);
        // Ending makes the worker return at its next wait, after any running write, told to stop,
        // has finished.
        m_ending = true;
        m_waiting.clear();
        m_stopRunning = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void TRecoveryCopyWriter::Post(const void* owner, Work work, Done done)
{
    const quint64 ticket = ++m_lastTicket;
    m_tickets[owner] = ticket;
    {
        std::lock_guard lock(m_mutex);
        // A still-waiting job of this owner is dropped; its ticket, overwritten above, is no
        // longer the newest.
        std::erase_if(m_waiting, [owner](const Job& job) { return job.owner == owner; });
        m_waiting.push_back({owner, ticket, std::move(work), std::move(done)});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void TRecoveryCopyWriter::Settle(const void* owner)
{
    m_tickets.erase(owner);
    std::unique_lock lock(m_mutex);
    std::erase_if(m_waiting, [owner](const Job& job) { return job.owner == owner; });
    if (m_running == owner) {
        m_stopRunning = true;
        // m_running is cleared only after the work and what it captured are gone, so once this
        // returns nothing of the owner's write remains.
        m_settled.wait(lock, [&] { return m_running != owner; });
    }
}

void TRecoveryCopyWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_ending || !m_waiting.empty(); });
        if (m_ending)
            return;
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_running = job.owner;
        m_stopRunning = false;
        lock.unlock();
        const os2::APIRET rc = job.work(m_stopRunning);
        // Told on the owner's thread, where the ticket says whether it still counts.
        QMetaObject::invokeMethod(
            this, [this, owner = job.owner, ticket = job.ticket, rc, done = std::move(job.done)] {
                deliver(owner, ticket, rc, done);
            },
            Qt::QueuedConnection);
        job.work = nullptr; // what the write held (a text's snapshot) goes here, not under the lock
        lock.lock();
        m_running = nullptr;
        m_settled.notify_all();
    }
}

void TRecoveryCopyWriter::deliver(const void* owner, quint64 ticket, os2::APIRET rc, const Done& done)
{
    const auto newest = m_tickets.find(owner);
    // Example: tickets 1 and 2 are posted for one owner while 1 runs; 1's outcome meets ticket 2
    // and is dropped, and only 2's is told.
    if (newest == m_tickets.end() || newest->second != ticket)
        return;
    m_tickets.erase(newest);
    if (done)
        done(rc);
}

} // namespace qor
