#pragma once
// The copier's work, without a window: it carries out a job list one line at a time.
//
// Copy and move put each entry into the destination under its own name, a folder's content
// below it; delete removes the files the list names, then the folders it names, each only
// once it is empty. Links are copied, moved and deleted as links, never followed. An
// existing file is replaced only when the overwrite flag is "1"; otherwise it is kept and
// reported; a link that stands where a file goes is replaced, never written through. A
// file never goes onto itself, a folder never into itself (by name or through a link). A
// move renames where it can; between drives it copies, and deletes a source only after its
// copy succeeded. What cannot be done is reported and the rest goes on: nothing the list
// does not name is touched.

#include "file-manager/JobList.h"
#include "platform/os/Os2Types.h"
#include "platform/os/FolderIndex.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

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

    // Carries out the next line of the list; false when every line is done.
    bool Step();
    bool Finished() const { return m_entry >= m_list.Entries.size(); }
    int LinesDone() const { return m_linesDone; }
    int LineCount() const { return m_list.LineCount; }
    // The source of the line in hand.
    QString Current() const { return m_current; }
    const QVector<TFailure>& Failures() const { return m_failures; }

    // What a move tries first: os2::DosMove. A test puts a rename in that fails as between
    // drives.
    std::function<os2::APIRET(const QString& from, const QString& to)> Rename;

private:
    // A job puts many entries into few folders: each is read once for the look-ups
    // without regard to case, not once per entry.
    os2::KeepFolderIndexes m_keepFolders;

    void BeginEntry(const brenvik::TJobEntry& entry);
    void ContentLine(const brenvik::TJobEntry& entry, const brenvik::TJobContent& line);
    void EndEntry();
    bool CopyFile(const QString& from, const QString& to);
    bool MoveFile(const QString& from, const QString& to);
    // A folder there to put things in: made when missing.
    bool FolderThere(const QString& path);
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

    // The entry in hand: where it goes, whether its content is left (the entry failed, or
    // a move renamed it whole), the content folders left out, and the source folders seen.
    QString m_target;
    bool m_skipContent = false;
    QStringList m_skipped;
    QStringList m_folders;
};

} // namespace sorvak
