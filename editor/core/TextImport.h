#pragma once
// Splitting inserted text into lines, as the editor's bulk insert does.
//
// CR LF, LF CR, a lone CR and a lone LF each end a line; a tab becomes blanks up to the next
// multiple of the tab size counted from the start of the piece; any other character below 32
// becomes a blank. A piece never exceeds its capacity: a longer stretch continues on a new
// line (a tab that does not fit is dropped and ends the piece). The first piece continues the
// line at the insertion point, so its capacity is what that line has left.
//
// The splitter also notes the line end the text uses (its first one) and what the split
// changed of the text (LoadChange bits), and it can break long lines as it goes.

#include "editor/core/EditorTypes.h"
#include "editor/core/LineText.h"
#include "editor/core/LinesAsRead.h"
#include "editor/core/LongLines.h"
#include "platform/os/FileStamp.h"
#include "platform/os/TextCodec.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace editor {

// The lines of a text that is decoded before it is split (TextDecoder), found in its bytes:
// for a splitter that sees only characters, the bytes of each line whose characters, encoded
// again, might not give them back. Those are kept: in a code page a byte without a character
// of its own; in another encoding a character of several bytes or a shift (ISO-2022-JP's
// escapes, SO and SI) and every line that starts shifted; in UTF-16 half of a character pair
// alone or a byte left over; a line that may be shown in pieces. In UTF-16 the line ends are
// sought in units of two bytes in the text's byte order, elsewhere in bytes.
class DecodedLineBytes {
public:
    DecodedLineBytes(os2::TextEncoding encoding, int tabSize, TLinesAsRead* keep);
    // The bytes, in pieces of any size (after a byte-order mark).
    void Feed(const char* data, qsizetype size);
    // The end of the bytes: the last line is complete.
    void Finish();
    // The lines found so far.
    qint64 Lines() const { return m_lines; }
    // Line `number` (from 0, asked for in ascending order): where its bytes are kept.
    bool Kept(qint64 number, TPieceAsRead* bytes);

private:
    char16_t Unit(uint8_t first, uint8_t second) const;
    // A byte or unit `c` of the piece `data`, at [from, to) (from -1: its first byte was the
    // piece before's last); *start is where the line began in the piece.
    void Take(char16_t c, const uint8_t* data, qsizetype from, qsizetype to, qsizetype* start);
    // A line's characters end at `end` of the piece `data`, begun at `start`.
    void LineEnds(const uint8_t* data, qsizetype start, qsizetype end);

    bool m_units;     // UTF-16: units of two bytes
    bool m_bigEndian;
    bool m_shifts;    // ISO-2022-JP
    int m_tabSize;
    TLinesAsRead* m_keep;
    const bool* m_comesBack; // for bytes: the byte, decoded and encoded again, is itself
    QByteArray m_line;       // the line's bytes in the pieces before
    bool m_half = false;     // the last piece ended in the first byte of a unit
    bool m_high = false;     // the unit before was the first half of a character pair
    bool m_needed = false;   // its bytes must be kept
    uint8_t m_shift = 0;     // the shift state at the start of the line (ShiftEscape)
    int m_columns = 0;
    char16_t m_lineEnd = 0;  // a CR or LF whose partner may follow
    qint64 m_lines = 0;
    struct KeptLine {
        qint64 line;
        TPieceAsRead bytes;
    };
    std::vector<KeptLine> m_kept;
    size_t m_next = 0;
};

class LineSplitter {
public:
    // With an arena the pieces live there.
    LineSplitter(int tabSize, int firstCapacity, TextArena* arena = nullptr);

    // Characters.
    void Feed(QStringView text);
    // Bytes in UTF-8 or IBM866 (other encodings are decoded first and fed as characters), in
    // pieces of any size. False when they are not valid UTF-8 (the splitter must then be
    // started afresh).
    bool FeedBytes(const char* data, qsizetype size, os2::TextEncoding encoding);
    // Ends the input; false when a UTF-8 sequence is left unfinished.
    bool Finish();
    // From now on each piece longer than 80 characters is broken as LongLinePieces says,
    // and the breaks are added to `breaks` (numbered as the pieces would have been).
    void BreakLongLines(TLineBreaks* breaks) { m_breaks = breaks; }
    // The text's own line end, known beforehand rather than taken from its first line: lines
    // ending otherwise are noted with their own.
    void TakeLineEnd(TLineEnd end)
    {
        m_endSeen = true;
        m_lineEnd = end;
    }
    // Notes what the lines were in the bytes fed (FeedBytes), where their pieces show them
    // otherwise; a line broken as above is noted not at all. For characters fed (Feed), their
    // bytes' lines are `decoded`'s.
    void KeepLinesAsRead(TLinesAsRead* asRead, DecodedLineBytes* decoded = nullptr)
    {
        m_asRead = asRead;
        m_decoded = decoded;
    }
    // The lines noted so far, their last included after Finish.
    qint64 LinesNoted() const { return m_linesNoted; }

    // After Finish: the pieces. The first continues the line at the insertion point; each
    // further one is a new line. There is one more piece than there were line ends.
    std::vector<LineText>& Pieces() { return m_pieces; }
    // The first line end of the text (CR LF when it has none).
    TLineEnd LineEnd() const { return m_lineEnd; }
    // What the split changed (LoadChange bits).
    uint32_t Changes() const { return m_changes; }

private:
    void Put(char16_t c);
    // The character after a CR or LF: true when it is that line end's partner (then it is
    // taken); either way the line end is complete.
    bool LineEndPartner(char16_t c);
    void EndPiece(bool last = false);
    // A line is complete: stored, or broken into pieces when long lines are broken.
    void AddLine(LineView line);
    // Takes a run of characters that need no decoding beyond a table (ASCII but line ends,
    // Cyrillic letters) up to the piece's room; the position behind it, null when there is
    // none at `p`.
    const uint8_t* TakeRun(const uint8_t* p, const uint8_t* end, os2::TextEncoding encoding);
    // A line end is complete: `first` is CR or LF, `pair` whether its partner followed.
    void LineEndSeen(char16_t first, bool pair);
    bool PutUtf8(uint8_t byte);
    // For KeepLinesAsRead: the line's characters end at the line end at byte `at`; the line
    // is done once its line end is known.
    void ContentEnds(qint64 at);
    void LineDone(TReadLineEnd end);
    // For KeepLinesAsRead: the window shows `byte` at `column` of the piece as blanks.
    void Mark(int column, uint8_t byte);
    qint64 Offset(const uint8_t* p) const { return m_fed + (p - m_block); }

    int m_tabSize;
    int m_capacity;
    TextArena* m_arena;
    char16_t m_piece[256];
    uint8_t m_run[256]; // a run's characters as a line stores them
    int m_length = 0;
    char16_t m_skipNext = 0; // the second character of a line-end pair
    std::vector<LineText> m_pieces;
    TLineEnd m_lineEnd = TLineEnd::CrLf;
    bool m_endSeen = false;
    uint32_t m_changes = 0;
    TLineBreaks* m_breaks = nullptr;
    int m_lines = 0; // pieces ended so far, before breaking
    // Lines as read (KeepLinesAsRead)
    TLinesAsRead* m_asRead = nullptr;
    DecodedLineBytes* m_decoded = nullptr;
    qint64 m_linesNoted = 0;
    const uint8_t* m_block = nullptr; // the bytes being fed
    const uint8_t* m_at = nullptr;    // the byte being put
    qint64 m_fed = 0;                 // bytes fed before m_block
    qint64 m_lineStart = 0;
    int m_linePiece = 0;              // the line's first piece
    TReadMark m_marks[MaxLineLength]; // where its text cannot give its bytes back
    int m_markCount = 0;
    int m_markEnd = 0;                // the column behind the last mark
    bool m_lineBroken = false;
    QByteArray m_lineHead;            // its bytes fed before m_block
    bool m_pending = false;           // a line waits for its line end to be known
    qint64 m_pendingEnd = 0;          // where its line end starts
    TPieceAsRead m_pendingLine;
    int m_pendingPiece = 0;
    int m_pendingMarks = 0;
    bool m_pendingBroken = false;
    // UTF-8 decoding state
    uint32_t m_code = 0;
    uint32_t m_min = 0;
    int m_need = 0;
};

struct ImportedText {
    std::unique_ptr<TextArena> arena; // holds the pieces: keep it as long as they live
    std::vector<LineText> pieces;
    os2::TextEncoding encoding = os2::TextEncoding::Utf8;
    TLineEnd lineEnd = TLineEnd::CrLf;
    uint32_t changes = 0; // LoadChange bits
    TLineBreaks breaks;   // with breakLongLines: where lines were broken
    qint64 size = 0;      // bytes of the file
    bool marked = true;   // they began with the encoding's byte-order mark (an empty file takes it)
    os2::FileStamp stamp; // the file's state as it was opened for reading
    os2::ContentPrint print; // of the bytes read
    // With keepLinesAsRead: what lines were in the file where their text shows them otherwise.
    std::unique_ptr<TLinesAsRead> asRead;
};

// Reads a file (host path) and splits it as above, in the encoding chosen, or else deciding
// its encoding: UTF-8 when the whole file is valid UTF-8, otherwise the likeliest found at
// its start (os2::DetectNonUtf8Encoding). A byte-order mark of the encoding is dropped. False
// when it cannot be opened or read.
bool ImportTextFile(const QString& hostPath, int tabSize, int firstCapacity, ImportedText* result,
                    bool breakLongLines = false, bool keepLinesAsRead = false,
                    std::optional<os2::TextEncoding> chosen = std::nullopt);

// The same for bytes held, in the encoding and with the line end given (a byte-order mark of
// the encoding is dropped): a text that comes back from what a save would have written of it.
bool ImportTextBytes(const QByteArray& bytes, int tabSize, int firstCapacity, ImportedText* result,
                     bool keepLinesAsRead, os2::TextEncoding encoding, TLineEnd lineEnd);

} // namespace editor
