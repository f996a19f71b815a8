#pragma once
// Recovery copies: what a program keeps of a document its user has changed and not saved,
// so that the text outlives a program ended by SIGKILL, a crash or a lost display, and its
// next start can offer it again.
//
// They lie in a folder only the user may use (PrivateFolder.h: mode 0700, made when
// missing), one file of mode 0600 each, written whole beside its name and renamed over it.
// A copy's name says which program keeps it and which process: "<program>.<boot>.<pid>.
// <start>.<serial>" (the boot's id, the process's id and its start time, so that a new
// process with an old number is never taken for the one that wrote it). A copy whose process
// still runs belongs to that process; one whose process has ended is left, and the next start
// of its program claims it by renaming it to a name of its own (NameWithoutReplacing.h, also
// where the file system refuses a rename that never replaces), so that two instances starting
// at once never take the same copy.

#include "platform/os/FileStamp.h"
#include "platform/os/Os2Types.h"
#include "platform/os/TextCodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

namespace os2 {

struct RecoveryCopy {
    QString document;      // the document's OS/2 path (its bytes kept exactly), or its caption
    bool untitled = false; // no file chosen for it yet
    TextEncoding encoding = TextEncoding::Utf8; // what the document is saved in
    bool marked = true; // its file begins with the encoding's byte-order mark (UTF-16 may not)
    QByteArray lineEnd = "\r\n";                // the line end it is saved with
    // The document's file as the program last read or wrote it (-1: there was none), so
    // that the offer can say when the file has changed since.
    qint64 fileSize = -1;
    qint64 fileTime = -1; // modification time, milliseconds since 1970
    // The file's state as the program read or wrote it, and the print of its bytes then (not
    // known in copies that did not record them): a file whose change time alone moved since
    // is the same file when it still holds those bytes.
    FileStamp fileStamp;
    ContentPrint filePrint;
    // What the program needs beside the text to give it back as its file's lines, with the
    // bytes a save would write of each (its own format; "" for none).
    QByteArray linesAsRead;
    QByteArray text;      // the whole text in UTF-8, "\n" between lines
};

struct FileStatus;
// Whether a file, as DosQueryPathInfo reports it, is the one the copy recorded of its
// document: its size and time (what the offer tells).
bool FileAsRecorded(const RecoveryCopy& copy, const FileStatus& file);
// The document's file as the ended run last read or wrote it: its state now when the copy
// recorded that one (the same state, or only the change time moved and the bytes print as
// recorded; in an older copy the same size and time), else the state the copy recorded. A
// save of the restored text asks first when the file has changed since, as it would have in
// that run.
FileStamp StampTheCopyKnew(const RecoveryCopy& copy);

// The text of a copy as it is written: taken as it stood, written in pieces, so that a large
// text is neither held twice nor encoded by the thread that edits it.
class RecoveryText {
public:
    virtual ~RecoveryText() = default;
    // Its size in bytes (UTF-8, "\n" between lines).
    virtual qint64 Size() const = 0;
    // Hands its bytes to `write` in pieces, in order, until `write` refuses one (false).
    using Piece = std::function<bool(const char* data, qsizetype size)>;
    virtual bool Write(const Piece& write) const = 0;
};
// A text held as its bytes.
std::shared_ptr<const RecoveryText> RecoveryTextOf(QByteArray text);

// The bytes of a copy's file, and a copy from them. Decoding fails (false) on data that is
// no recovery copy; `incomplete` tells data that ends before the text it announces (the
// text is then what there is, cut at a whole character).
QByteArray EncodeRecoveryCopy(const RecoveryCopy& copy);
// What comes before the text in a copy's file: all of `copy` but its text, whose size it
// announces.
QByteArray EncodeRecoveryCopyHeader(const RecoveryCopy& copy, qint64 textSize);
bool DecodeRecoveryCopy(const QByteArray& data, RecoveryCopy* copy, bool* incomplete);

// A new copy name of this process for a document of `program` (a plain word).
QString NewRecoveryCopyName(const QString& program);
// Whether the process a copy's name names still runs.
bool RecoveryCopyOwnerRuns(const QString& name);

// The folders below are OS/2 paths.
// Writes a copy whole under its name in the folder, replacing the copy of that
// name: a file of mode 0600 beside it, renamed over it once complete. On failure nothing
// changes and nothing is left behind. NO_ERROR, ERROR_DISK_FULL, ERROR_ACCESS_DENIED (the
// folder refused), ERROR_PATH_NOT_FOUND (no folder to make it in), ERROR_INVALID_NAME, ...
APIRET WriteRecoveryCopy(const QString& folder, const QString& name, const QByteArray& data);
// The same for a header (EncodeRecoveryCopyHeader) and its text, written piece by piece. When
// `stop` is set meanwhile, the write ends with ERROR_INTERRUPT and changes nothing.
APIRET WriteRecoveryCopy(const QString& folder, const QString& name, const QByteArray& header,
                         const RecoveryText& text, const std::atomic<bool>* stop = nullptr);
// Removes a copy; NO_ERROR also when there was none.
APIRET DeleteRecoveryCopy(const QString& folder, const QString& name);

struct LeftRecoveryCopy {
    enum class State {
        Claimed,        // now this process's, under `name`; `data` holds it
        Unreadable,     // a file of the user's that cannot be read (`rc` says why)
        NoRegularFile,  // a FIFO, a folder, a link, a device: never opened
        TooLarge,       // larger than the bound
    };
    State state = State::Claimed;
    QString name;      // its name in the folder: the new one when claimed
    QString path;      // its OS/2 path, for messages
    APIRET rc = NO_ERROR;
    QByteArray data;
    QDateTime written; // when it was last written
};

// The copies of `program` in the folder whose process has ended, oldest first. Each regular
// file of the user's is claimed for this process and read, at most `maxBytes`, never waiting
// (a FIFO or a device is not opened); anything else under such a name is left as it is and
// told by its state. A copy file left half-written by an ended process is removed. Returns
// the folder's result: a folder that is refused or cannot be made gives no copies.
APIRET ClaimLeftRecoveryCopies(const QString& folder, const QString& program, qint64 maxBytes,
                               QVector<LeftRecoveryCopy>* copies);

} // namespace os2
