#pragma once
// The copier's work, without a window: it carries out a job list one line at a time.
//
// Copy and move put each entry into the destination under its own name, a folder's content
// below it; delete removes the files the list names, then the folders it names, each only
// once it is empty. Links are copied, moved and deleted as links, never followed. An
// existing file is replaced only when the overwrite flag is "1"; otherwise it is kept and
// reported; a link that stands where a file goes is replaced, never written through. A
// file never goes onto itself, a folder never into itself (by name or through a link). A
// move renames where it can; between drives it copies, and deletes a source only once its
// copy and the folder it went into are on the disk. What cannot be done is reported and the
// rest goes on: nothing the list does not name is touched.
//
// Every operation walks each folder entry from the entry's folder down, one folder at a
// time and never through a link, holding what it checked, and looks at each file once: a
// folder that someone turns into a link while the job runs is reported and left alone, and
// nothing it leads to is touched (a copy goes on in the folder it checked). Where a copy goes, the copies a killed copier left are removed first.

#include "file-manager/JobList.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Os2Types.h"
#include "platform/os/FolderIndex.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <QSet>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace sorvak {

enum class TOperation { Copy, Move, Delete };

struct TFailure {
    enum TReason {
        NotFound,     // nothing of that name is there
        NotAFile,     // a folder stands where the list names a file
        NotAFolder,   // no folder (or a link) stands where the list names a folder
        Exists,       // the target is there and is not replaced
        OntoItself,   // a file would go onto itself
        IntoItself,   // a folder would go into itself
        NotWhole,     // the folder holds what could not be seen, or could not be read
        NotEmptied,   // the folder keeps entries and was not removed
        Failed,       // the operation failed with Code
    };
    QString Path;
    TReason Reason = Failed;
    os2::APIRET Code = 0;
};

// The texts of the failures' reasons, in TReason's order (Failed's before its code), from
// one reading of the language files.
QStringList FailureReasonTexts();
// The failure as the report shows it: the path, then why, from `reasons` as
// FailureReasonTexts gives them.
QString FailureText(const TFailure& failure, const QStringList& reasons);

class TCopier {
public:
    TCopier(TOperation op, bool overwrite, const brenvik::TJobList& list);
    ~TCopier();
    TCopier(const TCopier&) = delete;
    TCopier& operator=(const TCopier&) = delete;

    // Carries out the next line of the list (before the first, a part of the measuring of
    // the sizes); false when every line is done.
    bool Step();
    // Ends the job after the line in hand: what a move has copied loses its source now, the
    // rest of the list is left.
    void Stop();
    bool Finished() const { return m_entry >= m_list.Entries.size(); }
    int LinesDone() const { return m_linesDone; }
    int LineCount() const { return m_list.LineCount; }
    // The source of the line in hand.
    QString Current() const { return m_current; }
    const QVector<TFailure>& Failures() const { return m_failures; }
    // How far the job is, in thousandths: the bytes of the files and the lines done, a line
    // weighing as much as ItemBytes of a file (making, opening and naming a file cost too).
    int PerMille() const;
    int64_t BytesTotal() const { return m_bytesTotal; }
    // The bytes of the file the next line copies or moves, once the sizes are measured.
    int64_t NextLineBytes() const
    {
        return m_measured && m_linesDone < int(m_lineBytes.size()) ? m_lineBytes[size_t(m_linesDone)] : 0;
    }
    int64_t BytesDone() const { return m_bytesDone; }
    static constexpr int64_t ItemBytes = 64 * 1024;
    // Called while a file of the line in hand is being copied, each time a part is done.
    std::function<void()> OnFileProgress;

    // The steps of the file system the job is made of; tests put in their own to fail or
    // record them. What a move tries first: the entry `name` of a held folder renamed
    // (os2::HeldFolder::MoveTo).
    std::function<os2::APIRET(const os2::HeldFolder& folder, const QString& name, const QString& to)> Rename;
    // A file or link copied from a held folder into another, both entries as just looked at
    // (os2::HeldFolder::CopyEntry); a move's copy with os2::DCPY_DURABLE.
    std::function<os2::APIRET(const os2::HeldFolder& from, const os2::HeldEntry& source, const os2::HeldFolder& to,
                              const os2::HeldEntry& target, os2::ULONG options)>
        Copy;
    // The folders a move's copies went into flushed (os2::FlushFolder), before the sources go.
    std::function<os2::APIRET(const QString& folder)> FlushFolder;

private:
    // A job puts many entries into few folders: each is read once for the look-ups
    // without regard to case, not once per entry.
    os2::KeepFolderIndexes m_keepFolders;

    void Measure();
    void BeginEntry(const brenvik::TJobEntry& entry);
    void ContentLine(const brenvik::TJobEntry& entry, const brenvik::TJobContent& line);
    void EndEntry();
    // The entry `source` of `folder` (the path `from`) copied or moved to the path `to`.
    bool CopyFile(const os2::HeldFolder& folder, const os2::HeldEntry& source, const QString& from, const QString& to,
                  os2::ULONG durable = 0);
    bool MoveFile(const os2::HeldFolder& folder, const os2::HeldEntry& source, const QString& from, const QString& to);
    // A folder held by its path (`at` keeps the last one: a job goes a folder at a time);
    // nullptr when it cannot be opened.
    struct TFolderByPath {
        QString path;
        os2::HeldFolder folder;
    };
    static const os2::HeldFolder* HoldPath(TFolderByPath* at, const QString& path, bool throughLink);
    // A folder there to put things in: made when missing.
    bool FolderThere(const QString& path);
    // Before the first write into a folder: the copies killed copiers left there go.
    void Tidy(const QString& folder);
    // The folder of the entry's source that holds what the list line names: the entry's own
    // parent, or the entry's folder and the folders below it (a relative path, "" for the
    // entry's folder), opened one at a time from it; nullptr, reported, when one is missing
    // or no folder (a link).
    bool HoldParent(const QString& path);
    const os2::HeldFolder* Held(const QString& relative);
    // A move's sources whose copies are made: deleted once the copies' folders are flushed.
    void AddPending(const os2::HeldFolder& folder, const QString& name, const QString& path);
    void FlushPending();
    void Fail(const QString& path, TFailure::TReason reason, os2::APIRET code = 0);

    TOperation m_op;
    bool m_overwrite;
    brenvik::TJobList m_list;
    QString m_destination;
    int m_entry = 0;
    int m_content = -1; // -1: the entry's own line is next
    int m_linesDone = 0;
    QString m_current;
    QVector<TFailure> m_failures;

    // The sizes of the file lines, measured before the first line is done.
    bool m_measured = false;
    int m_measureEntry = 0;
    int m_measureContent = -1;
    int m_measureLine = 0;
    std::vector<int64_t> m_lineBytes;
    TFolderByPath m_measureFolder;
    int64_t m_bytesTotal = 0;
    int64_t m_bytesDone = 0;
    int64_t m_fileBytesDone = 0; // of the file being copied now

    // The folders written into whose leftovers were looked at (or that the job made), and
    // the one written into now.
    QSet<QString> m_cleaned;
    TFolderByPath m_into;
    // A move's sources waiting for their copies' folders to be flushed: all in one folder.
    os2::HeldFolder m_pendingFolder;
    QStringList m_pendingNames;
    QStringList m_pendingPaths;
    QStringList m_dirty;

    // The entry in hand: where it goes, whether its content is left (the entry failed, or
    // a move renamed it whole), the content folders left out, and the source folders seen
    // (relative, "" for the entry's own).
    QString m_entryPath;
    QString m_target;
    bool m_skipContent = false;
    QStringList m_skipped;
    QStringList m_folders;
    // The entry's parent (as the path leads), the entry's folder, and the chain of folders
    // below it to the one in hand: every operation acts on the entries of held folders.
    QString m_parentPath;
    os2::HeldFolder m_parent;
    os2::HeldFolder m_root;
    std::vector<std::pair<QString, os2::HeldFolder>> m_chain;
};

} // namespace sorvak
