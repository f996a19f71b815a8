#pragma once
// What the file manager's window keeps to follow its folder on the disk in place: each item
// by its name, the names still to be looked at, and a whole read of the folder running
// aside. Changes are applied to the list item by item (inserted where a listing puts them,
// removed, updated), so that the marks, the current item and the scroll position stay, and
// a few at a turn of the event loop, so that the window answers while a folder of many
// entries fills.

#include "file-manager/FolderListing.h"
#include "platform/os/NameSkeleton.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace brenvik {

class TListViewNode;

struct TDiskFollow {
    TDiskFollow() = default;
    ~TDiskFollow()
    {
        if (reader.joinable())
            reader.join();
    }
    TDiskFollow(const TDiskFollow&) = delete;
    TDiskFollow& operator=(const TDiskFollow&) = delete;

    // The list as listed and followed since: each item by its name, how many folders lead
    // it, the names counted but not shown, the folders the tree shows, the look-alike names.
    QHash<QString, TListViewNode*> itemOfName;
    int32_t folders = 0;
    QSet<QString> unshown;
    QStringList treeFolders;
    os2::TwinNames twins;

    // Names to be looked at again, in the order reported: each report's names as one piece,
    // taken whole (a report of a folder being emptied names tens of thousands, and putting
    // each in an index would hold the window), the first piece from `queueStart` on. A name
    // reported again before it is looked at is looked at once in a step, and at most once
    // in each later one.
    std::deque<QStringList> queue;
    qsizetype queueStart = 0;
    qsizetype queuedCount = 0;
    // The paths of the case's entries, asked for once a turn when a new item may be one.
    std::optional<QSet<QString>> caseEntries;
    // The name of the folder's description file, read once a report.
    QString descriptionName;

    // A whole read of the folder aside (after changes were lost), running or run.
    std::thread reader;
    bool reading = false;
    bool readAgain = false;
    // A read taken, applied a slice at a turn: its entries from `readAt` on, as it found
    // them, but for the names changed since it began (`changedSinceRead`), which are looked
    // at; then the items it did not find (`readNames` holds those it did), from `sweepAt`
    // on, looked at again, so that those gone meanwhile go.
    std::optional<TFolderListing> read;
    qsizetype readAt = 0;
    int32_t sweepAt = 0;
    QSet<QString> readNames;
    QSet<QString> changedSinceRead;
    // The items found gone at this turn: out of the index and the look-alikes at once, out of
    // the list together at the end of the turn (or before the list is read by place), so that
    // the list closes up once a turn however many steps found items gone, even when they lie
    // scattered all over it. Until then they keep their places (and count among `folders`).
    std::vector<TListViewNode*> leaving;
    // How long the list took to close up at the end of the last turn that took items out
    // (milliseconds): the next turn leaves that much of its time for it.
    qint64 closingMs = 0;
    // Whether the last piece of the queue holds names queued one by one (and may take more).
    bool ownPiece = false;
    // Counts the listings: a read aside that began before the last one is stale.
    uint64_t listingSerial = 0;

    // Forgets every name to be looked at (the folder was listed whole).
    void ClearQueue()
    {
        queue.clear();
        queueStart = 0;
        queuedCount = 0;
        ownPiece = false;
        read.reset();
        readNames.clear();
        changedSinceRead.clear();
    }
    // A report's names (each once), in a piece of their own.
    void QueueReport(const QStringList& names)
    {
        if (names.isEmpty())
            return;
        queue.push_back(names);
        queuedCount += names.size();
        ownPiece = false;
    }
    void Queue(const QString& name)
    {
        // Together with the names queued one by one just before.
        if (queue.empty() || !ownPiece)
            queue.emplace_back();
        ownPiece = true;
        queue.back().append(name);
        ++queuedCount;
    }
    // The next `count` (at most) names to look at, in the order queued.
    QStringList TakeQueued(qsizetype count)
    {
        QStringList names;
        names.reserve(std::min(count, queuedCount));
        while (names.size() < count && !queue.empty()) {
            const QStringList& piece = queue.front();
            const qsizetype n = std::min(count - names.size(), piece.size() - queueStart);
            names.append(piece.mid(queueStart, n));
            queueStart += n;
            if (queueStart >= piece.size()) {
                queue.pop_front();
                queueStart = 0;
            }
        }
        queuedCount -= names.size();
        return names;
    }
    bool Pending() const { return queuedCount > 0 || read; }

    // Names looked at at once: a step of following applies at most so many, and a turn of
    // the event loop ends after the step that used up its time, so a step is kept short (a
    // few milliseconds on a busy machine).
    static constexpr qsizetype NamesAtOnce = 64;
    // How many new names the next step can bring: a slice of the read aside, none while its
    // sweep only looks for what went, or the next names to be looked at again.
    qsizetype Coming() const
    {
        if (read) {
            const qsizetype found = read->Folders.size() + read->Files.size();
            return std::min(NamesAtOnce, std::max<qsizetype>(found - readAt, 0));
        }
        return std::min(NamesAtOnce, queuedCount);
    }

    // Whether `coming` new names could make an index of every name grow. Growing copies all
    // the index holds (tens of milliseconds for a folder of 100,000 entries): a turn of the
    // event loop that grows one does nothing else, so that no turn grows two or grows on
    // top of its share of work.
    bool Outgrown(qsizetype coming) const
    {
        return itemOfName.size() + coming > itemOfName.capacity() || coming > twins.Room();
    }
    // Grows one index that `coming` new names could outgrow.
    void GrowOne(qsizetype coming)
    {
        if (itemOfName.size() + coming > itemOfName.capacity())
            itemOfName.reserve(itemOfName.size() + coming);
        else
            twins.GrowOne(coming);
    }
};

} // namespace brenvik
