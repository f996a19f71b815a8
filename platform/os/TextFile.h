#pragma once
// The suite's text files: UTF-8, lines ended by CR LF when written.
//
// Readers differ in how a line ends and what happens to a long line, so the reader takes
// both as options. Whole files are replaced atomically (ReplaceFileAtomically); on any
// failure the old text stays and the caller learns it.

#include "platform/os/FileStamp.h"
#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace os2 {

// A line of at most `limit` characters: cut at a character boundary, never inside one.
QString LimitChars(const QString& text, int limit = 255);

class TextLineReader {
public:
    enum class LineEnd {
        CrLfIsOne,   // CR, LF or CR LF end a line (CR LF once)
        EachCrAndLf, // every CR and every LF ends a line (CR LF gives an empty line between)
    };
    enum class LongLine {
        Cut,      // the rest of a long line is skipped
        Continue, // the rest continues as the next line
        Keep,     // no limit
    };
    enum class Encoding {
        Utf8,         // each line as UTF-8
        Utf8OrIbm866, // the whole file as UTF-8 when it is valid UTF-8 (a leading byte-order
                      // mark dropped), else as IBM866, as the editor reads text files
    };
    struct Options {
        LineEnd lineEnd = LineEnd::CrLfIsOne;
        LongLine longLine = LongLine::Cut;
        int limit = 255; // characters
        bool ctrlZEndsLine = false; // character 26 ends a line as well (older word lists)
        Encoding encoding = Encoding::Utf8;
    };

    TextLineReader() = default;
    explicit TextLineReader(Options options) : m_options(options) {}

    // Opens an OS/2 path and reads the file whole; false (and nothing to read) when it
    // cannot be read or is no regular file (a FIFO or a device is never waited on).
    bool open(const QString& os2Path);
    bool openHost(const QString& hostPath);
    // Reads data already in memory.
    void setData(const QByteArray& data);

    // The next line; false at the end of the file or after a read error.
    bool readLine(QString* line);
    // The line of `data` that starts at `from`, by these options' line ends, as bytes: where
    // it ends, and in *next where the line after it starts. Readers of their own (the
    // settings' entries) split their lines by it.
    static qsizetype LineAt(const char* data, qsizetype size, qsizetype from, const Options& options,
                            qsizetype* next);
    // How many lines LineAt finds in `data`; a final line end adds no empty line.
    static qsizetype LineCount(QByteArrayView data, const Options& options);
    bool failed() const { return m_failed; }
    // The bytes read: the whole file, or the data given.
    const QByteArray& data() const { return m_buffer; }
    // The state of the file as it was opened (absent when nothing was there); unknown for
    // data given.
    const FileStamp& stamp() const { return m_stamp; }

    // All lines at once.
    static bool readAll(const QString& os2Path, QStringList* lines, Options options);

private:
    QString decode(qsizetype from, qsizetype to);

    Options m_options;
    QByteArray m_buffer;
    FileStamp m_stamp;
    qsizetype m_pos = 0;
    bool m_eof = true;
    bool m_failed = false;
    QString m_pending; // the continuation of a long line
    bool m_hasPending = false;
    bool m_encodingChosen = false; // for Utf8OrIbm866, at the first line
    bool m_ibm866 = false;
};

// Replaces a whole file atomically, the one way every writer replaces a file:
// - An existing file the effective user may not write, that no one may write (read-only,
//   also for root), or that is no plain file, is refused with ERROR_ACCESS_DENIED and left
//   untouched (a rename alone would get past its mode).
// - The new text goes to a file beside the target, flushed, then renamed over it, and the
//   folder is flushed. That file has no name until the rename where the file system allows,
//   so a crash leaves nothing; elsewhere it is ".name.qor-save-XXXXXX", which the next save
//   of the same file removes.
// - An existing file keeps its owner, group, extended attributes and ACL, and its permissions
//   with mode -1 (the new file gets them before it takes the name, as the copy engine gives
//   a copy what it keeps; nothing it inherits from the folder stays beyond them); a new file
//   gets the usual ones. Otherwise the file gets exactly `mode` (0600 for secrets), and no
//   ACL.
// - A file is rewritten in place where a new file could not have all it had: a file with more
//   than one name (hard links), so that every name shows the new text; another user's file
//   (the owner cannot be given away); one whose attributes cannot all be read or given; and a
//   file in a folder the user may not write. Its old text first goes to a complete copy,
//   "name.qor-old-XXXXXX", beside it (in the user's private folder where none can be made
//   there, as on a full disk; in memory where neither can), removed once the new text is complete. A
//   rewrite that fails is undone from that copy, which stays only where the undoing fails
//   too (or the process dies midway). Room for a longer text is taken first: a full disk
//   leaves the file as it was. A write by another program during the rewrite itself is not
//   seen.
// - With the state the writer read the file in (`expected`), nothing is replaced unless the
//   file is still in that state at the moment the new text takes its place: the new file is
//   exchanged with the old one, and exchanged back when what it displaced is not the file
//   read or the kernel saw it change from before the last look until then (a rewrite that
//   keeps its size and puts its times back included). Where no such watch can be had, the
//   displaced file is never removed: it is kept beside, "name.qor-old-XXXXXX", and the save
//   stands. A file that was absent must still be absent: the new one never takes the place of
//   one made meanwhile. Where the file system cannot exchange two names, the file is looked at
//   just before the rename. A file rewritten in place is looked at just before the rewrite.
//   Someone else's change is told as ERROR_SHARING_VIOLATION, and their file stays.
// The way the text takes the file's place (rewritten in place, renamed over it, exchanged with
// it, linked to a free name, or named after a last look) is chosen once, before anything is
// written, from the file, what the writer read, and what the folder's file system offers
// (FolderWays); only a new file that could not be given all the old one had falls back to the
// rewrite in place.
// A symbolic link is followed and its target replaced. Returns NO_ERROR or the failure's
// result code; on failure the old text is intact (in the copy for a file rewritten in place).
// `written`, when given, receives the state of the file as this write left it, taken from the
// file itself after its last change by this write: a write by anyone else after it is never
// taken for this one.
struct ExpectedFile {
    // The file as the writer read or last wrote it (absent: nothing was there). Unknown, the
    // default: whatever is there is replaced.
    FileStamp stamp;
    // Runs at that last moment: after the last look at the file, before the new text takes its
    // place (tests change the file there).
    std::function<void()> lastMoment;
};
APIRET ReplaceFileAtomically(const QString& hostPath, const QByteArray& contents, int mode = -1,
                             FileStamp* written = nullptr, const ExpectedFile& expected = {});

// What a folder's file system offers for giving a whole new file a file's name, which decides
// how ReplaceFileAtomically puts a text in place. Learnt once per file system in this process:
// from its type where that is one known to offer all (ext4, XFS, Btrfs, tmpfs, F2FS), else by
// trying each once with two files of the save's own kind in the first folder saved to there.
struct FolderWays {
    bool unnamedFiles = false; // a file made without a name, named once whole (O_TMPFILE)
    bool links = false;        // a second name that never takes the place of another entry
    bool exchange = false;     // two names swapped in one step (RENAME_EXCHANGE)
};
// For tests: every folder is taken to offer `ways`; none: learnt from the file system again.
void SetFolderWaysForTesting(std::optional<FolderWays> ways);

// Writes a new file whole, never replacing anything: the text goes to a file beside the
// target that takes the name only once it is complete, so no one ever sees half a file. An
// entry of that name (a file, a folder, a link, even one that leads nowhere), also one that
// appears meanwhile, is left as it is: ERROR_ALREADY_EXISTS, and nothing is written. On a file
// system that cannot name a whole file without replacing (a FAT stick), the text is written
// once, at its name made with O_EXCL; one that fails is removed. The new file gets the usual
// permissions. Returns NO_ERROR or the failure's result code.
APIRET CreateFileAtomically(const QString& hostPath, const QByteArray& contents);

// The lines of a text, split at CR LF, LF or CR; a final line end adds no empty line. With
// maxLines at 0 or above, the first maxLines lines only: the rest of the text is not looked at.
QStringList SplitLines(const QString& text, qsizetype maxLines = -1);

// Every line followed by CR LF, UTF-8.
QByteArray JoinLinesCrLf(const QStringList& lines);

// Writes lines with CR LF endings to an OS/2 path, atomically.
APIRET WriteTextLines(const QString& os2Path, const QStringList& lines);

} // namespace os2
