#pragma once
// The copier's work, without a window: it carries out a job list one line at a time.
//
// Copy and move put each entry into the destination under its own name, a folder's content
// below it; delete removes each entry by the one removal of a tree for good (os2::RemoveTreeAt,
// the Trash's too: no link followed, another disk or a folder mounted again inside left and
// told, read-only folders of the user's own emptied) and lets go only what the list names: a
// folder goes once what it held is gone, a file the user may not write stays. Every name of the list is the name of exactly that entry, as the listing
// gave it: two entries whose names differ only in case are two entries, and each goes to the
// target of its own name. Links are copied, moved and deleted as links, never followed; a
// FIFO, a socket or a device is made anew as `cp -a` makes it, never opened (one that cannot
// be made there, as a device by a user who may not make one, is told as such). An
// existing file is replaced only when the overwrite flag is "1", and never a file the job
// itself wrote; otherwise it is kept and reported, as is a file someone put there while the
// job ran; a link that stands where a file goes is replaced, never written through. A file
// never goes onto itself, a folder never into itself (by name or through a link). A copy
// keeps what `cp -a` keeps: owner and group where the user may set them, every permission
// bit (set-user-ID and set-group-ID only where owner and group are kept), extended
// attributes and ACLs, times (of links too) and holes, and the names of one file within the
// job stay names of one copy; what it could not keep is a warning in the report (a file
// system without extended attributes told once; a group not kept, where its bits gave it
// more than everyone), never the loss of the copy. A move renames
// where it can, over an existing file too; between drives it copies, and deletes its
// sources a batch at a time, each batch only once everything copied is on the disk (one
// flush of the target's file system), and a source only once its own copy stands. A full
// disk stops the job, told once with the file
// that did not fit. What cannot be done is reported and the rest goes on: nothing the list
// does not name is touched.
//
// Every operation walks each folder entry from the entry's folder down, one folder at a
// time and never through a link, holding what it checked, and looks at each file once: a
// folder that someone turns into a link while the job runs is reported and left alone, and
// nothing it leads to is touched (a copy goes on in the folder it checked). The target side
// is held the same way from the destination folder down. Where a copy goes into a folder the
// job did not make, the copies a killed copier left are removed first.
//
// The job runs on a thread of its own beside the window that shows it: RequestStop, the
// progress and the line in hand may be used from any thread, the rest from the job's.

#include "file-manager/JobList.h"
#include "file-manager/sorvak/FolderChain.h"
#include "platform/os/CopyProgress.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Os2Types.h"
#include "platform/os/RemoveTree.h"

#include <QHash>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace sorvak {

enum class TOperation { Copy, Move, Delete };

struct TFailure {
    enum TReason {
        NotFound,       // nothing of that name is there
        NotAFile,       // a folder stands where the list names a file
        NotAFolder,     // no folder (or a link) stands where the list names a folder
        Exists,         // the target is there and is not replaced
        OntoItself,     // a file would go onto itself
        IntoItself,     // a folder would go into itself
        NotEmptied,     // the folder keeps entries and was not removed
        Failed,         // the operation failed with Code
        NotReadable,    // the folder may not be read
        Interrupted,    // stopped while the file was copied: the part copied is removed
        KeptReadOnly,   // a move's copy is made; the source is kept: it is read-only
        KeptNotDeleted, // a move's copy is made; the source is kept: deleting it failed with Code
        KeptNotOnDisk,  // a move's copy is made; the source is kept: the copy may not be on the disk
        // Warnings: the copy is made, but without some of what it keeps of its source.
        NotKeptTimes,
        NotKeptOwnerOrMode,
        NotKeptAttributes, // its extended attributes or ACLs
        NoAttributesThere, // the drive Where keeps no extended attributes (told once a job)
        DiskFull,          // the file did not fit on the drive Where: the job stopped there
        NameWithBackslash, // left out: no path of the suite can name it
        DeviceNotCopied,   // a device the user may not make, or the drive cannot hold
        SpecialNotCopied,  // a FIFO or a socket the drive cannot hold
    };
    QString Path;
    TReason Reason = Failed;
    os2::APIRET Code = 0;
    QString Where; // the drive of DiskFull and NoAttributesThere ("D:")
};

// The texts of the failures' reasons, in TReason's order (Failed's before its code), then
// the result codes' words, from one reading of the language files.
QStringList FailureReasonTexts();
// The failure as the report shows it: the path, then why, in words (a result code too),
// from `reasons` as FailureReasonTexts gives them. A path whose name is one of `twins` (names
// of the job that draw like another of their folder) shows that name as
// os2::ShownTwinName spells it, so that the report tells the two apart.
QString FailureText(const TFailure& failure, const QStringList& reasons, const QSet<QString>& twins = {});
// A result code in words, with its number: "access denied (Error code: 5)".
QString CodeText(os2::APIRET code, const QStringList& reasons);

class TCopier {
public:
    TCopier(TOperation op, bool overwrite, const brenvik::TJobList& list);
    ~TCopier();
    TCopier(const TCopier&) = delete;
    TCopier& operator=(const TCopier&) = delete;

    // Carries out the next line of the list (once the sizes are asked for, a part of their
    // measuring first); false when every line is done.
    bool Step();
    // From any thread: the progress is to go by the bytes of the files, which the job then
    // measures before its next line (a window asks as it watches the job; a job no one
    // watches copies each file without looking at every one beforehand). Until they are
    // measured, PerMille goes by the lines, the file in hand by its share of its bytes.
    void MeasureSizes() { m_sizesWanted = true; }
    // Ends the job after the line in hand: what a move has copied loses its source now, the
    // folders made get their rights and times, the rest of the list is left.
    void Stop();
    // From any thread: the job is to end, inside the file in hand at its next part (what
    // was copied of it is removed and reported). Step goes on until Stop is called.
    void RequestStop()
    {
        m_stopRequested = true;
        m_removal.stop = true;
    }
    bool StopRequested() const { return m_stopRequested; }
    // Every line is done, and the job was not stopped inside its last file.
    bool Finished() const { return m_finished; }
    int LinesDone() const { return m_linesDone; }
    int LineCount() const { return m_list.LineCount; }
    // The source of the line in hand (any thread).
    QString Current() const;
    const QVector<TFailure>& Failures() const { return m_failures; }
    // The names of the list that draw like another name of their folder in the list (on the
    // job's thread, or once it is done).
    const QSet<QString>& TwinNames() const;
    // How far the job is, in thousandths (any thread): once the sizes are measured, the bytes
    // of the files and the lines done, a line weighing as much as ItemBytes of a file (making,
    // opening and naming a file cost too); before, see MeasureSizes. It never goes back: where
    // the sizes measured midway weigh what is done for less than the lines did, it holds until
    // the bytes pass it.
    int PerMille() const { return m_perMille; }
    int64_t BytesTotal() const { return m_bytesTotal; }
    int64_t BytesDone() const { return m_bytesDone; }
    static constexpr int64_t ItemBytes = 64 * 1024;

    // Called on the job's thread after each part of a file is copied, with the bytes of the
    // file copied so far (tests stop the job there, or make a copy slow).
    std::function<void(int64_t bytesOfFile)> OnPart;
    // The bytes of a part (os2::CopyProgress).
    int64_t PartBytes = int64_t(8) << 20;

    // The steps of the file system the job is made of; tests put in their own to fail or
    // record them, or to change what the job has just looked at. What a move tries first:
    // the entry `name` of a held folder renamed into another (os2::HeldFolder::MoveTo).
    std::function<os2::APIRET(const os2::HeldFolder& folder, const QString& name, const os2::HeldFolder& into,
                              const QString& newName)>
        Rename;
    // What a move tries for a file where the overwrite flag lets it replace one: the entry
    // renamed over the existing one as just looked at (os2::HeldFolder::MoveOver).
    std::function<os2::APIRET(const os2::HeldFolder& folder, const QString& name, const os2::HeldFolder& into,
                              const os2::HeldEntry& existing)>
        RenameOver;
    // A file or link copied from a held folder into another, both entries as just looked at
    // (os2::HeldFolder::CopyEntry, with os2::DCPY_AS_SOURCE).
    std::function<os2::APIRET(const os2::HeldFolder& from, const os2::HeldEntry& source, const os2::HeldFolder& to,
                              const os2::HeldEntry& target, os2::ULONG options, const os2::CopyProgress* progress)>
        Copy;
    // A second name, in `to` as `target`, for the entry `from` of a held folder, a file the
    // job copied already (os2::HeldFolder::LinkEntry).
    std::function<os2::APIRET(const os2::HeldFolder& folder, const QString& from, uint64_t device, uint64_t inode,
                              const os2::HeldFolder& to, const os2::HeldEntry& target, os2::ULONG options)>
        Link;
    // The file system a move's copies went onto flushed, through one of its folders
    // (os2::HeldFolder::FlushFileSystem), before a batch of their sources goes.
    std::function<os2::APIRET(const os2::HeldFolder& folder)> FlushDrive;
    // Whether a move from the held folder `from` into `into` renames, on one file system:
    // such an entry is not measured, as no byte of it is copied.
    std::function<bool(const os2::HeldFolder& from, const os2::HeldFolder& into)> OnOneDrive;
    // Called on the job's thread as a delete has taken hold of a folder to empty, with its
    // path, before what is in it goes (tests change the tree there).
    std::function<void(const QString& folder)> OnFolder;
    // A batch of a move's sources whose copies are made: deleted at once after one flush.
    int BatchFiles = 4096;
    int BatchFolders = 64;
    int64_t BatchBytes = int64_t(256) << 20;

private:
    void Measure();
    void BeginEntry(const brenvik::TJobEntry& entry);
    void ContentLine(const brenvik::TJobEntry& entry, const brenvik::TJobContent& line);
    void EndEntry();
    // The entry `source` of the entry's parent removed for good, as far as the list names it.
    void DeleteEntry(const brenvik::TJobEntry& entry, const os2::HeldEntry& source);
    void SetCurrent(const QString& path);
    void ShowProgress();

    // What stands at the target `name` of `into` (nothing, unlooked, in a folder the job
    // made); false, reported as existing at `to`, when it is there and may not be replaced.
    bool TargetThere(THeld& into, const QString& name, const QString& to, os2::HeldEntry* there);
    // The entry `source` of `folder` (the path `from`) copied into `into` (the path `to`),
    // where `there` stands, under its name; `moving`: a move's copy, whose source goes once
    // it is on the disk.
    bool CopyFile(const os2::HeldFolder& folder, const os2::HeldEntry& source, const QString& from, THeld& into,
                  const os2::HeldEntry& there, const QString& to, bool moving = false);
    // The entry `source` of `folder` moved into `into` as `name` (the path `to`).
    bool MoveFile(const os2::HeldFolder& folder, const os2::HeldEntry& source, const QString& from, THeld& into,
                  const QString& name, const QString& to);
    // The folder `name` made like `like` in `parent` (the path `path`), or the one there to
    // merge into (unless `merge` is false); not open, reported, when something else stands
    // there.
    os2::HeldFolder FolderThere(THeld& parent, const os2::HeldEntry& like, const QString& name, const QString& path,
                                bool* made, bool merge = true);
    // An entry of the list (the path `from`) that keeps what has its name: `put` tries the
    // name itself, then "name (2)", "name (3)" ... (each free when looked at), until one is
    // not taken meanwhile; put's own failures are reported, a name taken passes to the next.
    static constexpr int64_t MaxNumberedNames = 100000;
    void KeepingBoth(const QString& from, const QString& name, const std::function<bool(const QString& to)>& put);
    // A target folder held in the chain: which folder it is, and whether the job made it
    // (now, or earlier in the job).
    void Adopt(THeld& held, bool made);
    // The target folder of the entry's content folder `relative`; nullptr when it is not there.
    THeld* Target(const QString& relative);
    // Before the first write into a folder the job did not make: the copies killed copiers
    // left there go.
    void Tidy(THeld& into);
    // What the job put into folders it did not make.
    bool WrittenByJob(const THeld& into, const QString& name) const;
    void NoteWritten(const THeld& into, const QString& name);
    // A move's copies' file system, flushed before the sources go.
    void MarkDirty(const THeld& into);
    // A second name of a file the job copied already under another name, instead of a copy:
    // NO_ERROR when it is made, ERROR_ALREADY_EXISTS (reported) when someone took the name
    // meanwhile, another code when there is no copy to link to (or the link failed: a copy
    // is made then).
    os2::APIRET LinkToCopy(const os2::HeldEntry& source, THeld& into, const os2::HeldEntry& there, const QString& to);
    // After a copy of a file of several names: where its copy is.
    void NoteCopy(const os2::HeldEntry& source, THeld& into, const QString& name, const QString& to);
    // What a copy at `path` could not keep, as warnings.
    void Warn(const QString& path, unsigned notKept);
    // The entries of a held folder no path can name, each reported.
    void ReportUnnamed(const os2::HeldFolder& folder);
    // The entry's parent (as the path leads); false, reported, when it cannot be opened.
    bool HoldParent(const QString& path);
    // The folder of the entry's source `relative` ("" for the entry's folder); nullptr,
    // reported, when one on the way is missing or no folder (a link).
    const os2::HeldFolder* Held(const QString& relative);
    // A move's sources whose copies are made: deleted once the copies are on the disk.
    void AddPending(const os2::HeldFolder& folder, const QString& name, const QString& path, int64_t bytes);
    void FlushPending();
    void Fail(const QString& path, TFailure::TReason reason, os2::APIRET code = 0, const QString& where = QString());

    TOperation m_op;
    bool m_overwrite;
    // The entry in hand replaces what has its names (its own rule).
    bool m_replaceEntry = false;
    // The entry in hand replaces nothing: it goes under a free name where its own is taken.
    bool m_keepBoth = false;
    // While a name is tried for an entry that keeps both: set when the name is taken.
    bool* m_nameTaken = nullptr;
    brenvik::TJobList m_list;
    QString m_destination;
    int m_entry = 0;
    int m_content = -1; // -1: the entry's own line is next
    std::atomic<int> m_linesDone{0};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<int> m_perMille{0};
    mutable QMutex m_currentMutex;
    QString m_current;
    QVector<TFailure> m_failures;
    mutable QSet<QString> m_twinNames;
    mutable bool m_twinNamesFound = false;
    os2::CopyProgress m_progress;
    // The removal of a delete's entry in hand: its stop, from any thread.
    os2::TreeRemoval m_removal;

    // The sizes of the file lines, measured once asked for, and the size of the file in hand.
    std::atomic<bool> m_sizesWanted{false};
    bool m_measured = false;
    int64_t m_fileBytes = 0;
    int m_measureEntry = 0;
    int m_measureContent = -1;
    std::vector<int64_t> m_lineBytes;
    size_t m_renamedLines = 0; // after the last line measured
    QString m_measureParentPath;
    os2::HeldFolder m_measureParent;
    TFolderChain m_measureFolders;
    int64_t m_bytesTotal = 0;
    int64_t m_bytesDone = 0;
    std::atomic<int64_t> m_fileBytesDone{0}; // of the file being copied now

    // The destination folder, the folders the job made (by identity), the folders written
    // into whose leftovers were looked at, and what the job wrote into folders it did not make.
    THeld m_into;
    QSet<QPair<quint64, quint64>> m_madeFolders;
    QSet<QPair<quint64, quint64>> m_tidied;
    QSet<QByteArray> m_written;
    // A move's sources waiting for their copies to be flushed, by their folders, and a folder
    // of each file system the copies went onto.
    struct TPending {
        os2::HeldFolder folder;
        QStringList names;
        QStringList paths;
    };
    std::vector<TPending> m_pending;
    int m_pendingFiles = 0;
    int64_t m_pendingBytes = 0;
    std::vector<THeld> m_dirty;
    // The copies of files of several names, by the source's identity: the copy's path below
    // the destination and its identity.
    struct TCopyOfLinks {
        QString relative;
        uint64_t device = 0;
        uint64_t inode = 0;
    };
    QHash<QPair<quint64, quint64>, TCopyOfLinks> m_linkedCopies;
    // What the copy in hand could not keep; whether the drive without extended attributes
    // was told; a full disk, which ends the job.
    unsigned m_notKept = 0;
    bool m_toldNoAttributes = false;
    bool m_diskFull = false;

    // The entry in hand: where it goes, whether its content is left (the entry failed, or
    // a move renamed it whole), the content folders left out, and the source folders seen
    // (relative, "" for the entry's own).
    QString m_entryPath;
    QString m_target;
    bool m_skipContent = false;
    QStringList m_skipped;
    QStringList m_folders;
    // The entry's parent (as the path leads), the source folders from the entry's folder
    // down, and the target folders from the entry's target down: every operation acts on
    // the entries of held folders.
    QString m_parentPath;
    os2::HeldFolder m_parent;
    TFolderChain m_sources;
    TFolderChain m_targets;
};

// Begins the copier's job on a thread of its own, which carries out every line until the job
// is done or asked to stop (TCopier::RequestStop).
std::unique_ptr<QThread> StartJob(TCopier* copier);

// A job whose pace says it ends within this long of its start makes no window while it keeps
// that pace: a window up for a moment shows nothing to act on, and making it takes the time
// of the copy beside it.
constexpr int ShortJobMs = 1000;
// When the window of a job that has run `elapsedMs` and done `perMille` thousandths is made,
// in milliseconds from the job's start: now when the job tells no pace yet (nothing done:
// still measuring, or held up on its first file) or its pace says it lasts beyond
// ShortJobMs; else once it has run half as long again as that pace gives, if it has not
// ended by then, and never later than ShortJobMs.
int WindowDueMs(int elapsedMs, int perMille);

// What the report lists: the failures, and a last line when the user stopped the job.
QStringList ReportLines(const TCopier& copier, bool stopped);

} // namespace sorvak
