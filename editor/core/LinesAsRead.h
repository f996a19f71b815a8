#pragma once
// What the lines of a file were in the file, where the window shows them otherwise.
//
// The window shows a line as it may hold it: tabs as blanks, control characters as blanks, at
// most 255 characters a line, its trailing blanks dropped once it is edited. A save writes
// back every line the user did not change as it was read. Most lines need nothing for that:
// their text, encoded again, is their bytes. The others are noted here as they are read, with
// what the text cannot give back: where a tab or a control character stood (a tab's blanks
// follow from its column), the blanks and line end that ended the line. A line shown in
// pieces keeps its bytes, and so does a line of a decoded text whose characters, encoded
// again, might give other bytes (a shift state, a multi-byte character).
//
// A line still holds the text it was read with while its node has it in the arena it was
// read into. Once a noted line is given another text, the fingerprint of the text it was read
// with is taken, by which a save tells a line changed from one edited back to what it was:
// reading a file costs no fingerprint at all.
//
// A file of a million such lines costs a note of some 9 bytes each: the notes lie in one
// vector in the order read, found by their node through runs of nodes that lie in ascending
// order, each node told by its distance from the one before.

#include "editor/core/LineText.h"
#include "platform/os/TextCodec.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace editor {

class LineNode;

// The line end a line had in its file.
enum class TReadLineEnd : uint8_t {
    Text, // the text's own (a new line's; the last line's, which had none, when others follow)
    CrLf,
    Lf,
    Cr,
    LfCr,
};

// The line end's bytes ("" for Text).
const char* ReadLineEndBytes(TReadLineEnd end);

// Characters the window shows as blanks: `count` times `byte` from column `column` (a tab
// takes the columns up to its tab stop, any other byte one).
struct TReadMark {
    uint8_t column = 0;
    uint8_t byte = 0;
    uint8_t count = 0;
};

// One piece of a line (a line of more than 255 characters is shown in several).
struct TLineAsRead {
    uint32_t at = 0;     // with pieces: its entry among the pieces; with one mark: the mark; else the first mark
    uint8_t length = 0;  // characters the line had as read (with marks)
    uint8_t blanks = 0;  // blanks that ended a line without marks or pieces
    uint8_t marks = 0;   // marks of a line in one piece
    TReadLineEnd end : 4 = TReadLineEnd::Text;
    bool pieces : 1 = false; // its bytes are kept, for its one piece or its several
};

// A piece of a line whose bytes are kept: the line's bytes (without its line end), whole.
struct TPieceAsRead {
    qint64 bytes = 0; // where they start in the bytes kept
    int32_t size = 0;
    int32_t piece = 0; // this piece, from 0
    int32_t pieces = 1;
    uint8_t shiftIn = 0; // ISO-2022-JP: the shift state the line starts in (ShiftEscape)
};

// ISO-2022-JP's shift states, each by the escape that sets it: 0 is ASCII (ESC ( B), the
// state every line a save encodes begins and ends in. A line kept as read may begin in
// another; a save writes the escape of that state in front of it when the line before it
// left another one.
QByteArrayView ShiftEscape(uint8_t state);
// The state after `bytes` read in `state`.
uint8_t ShiftAfter(uint8_t state, QByteArrayView bytes);

// The fingerprint of a text without its trailing blanks.
uint64_t LinePrint(LineView text);

class TLinesAsRead {
public:
    TLinesAsRead(os2::TextEncoding encoding, int tabSize) : m_encoding(encoding), m_tabSize(tabSize) {}

    // The encoding the file was read in: its bytes are written back only in that one.
    os2::TextEncoding Encoding() const { return m_encoding; }
    void SetEncoding(os2::TextEncoding encoding) { m_encoding = encoding; }
    // The bytes the file had.
    qint64 SizeRead() const { return m_sizeRead; }
    void SetSizeRead(qint64 size) { m_sizeRead = size; }
    // Room for the notes of a file of `size` bytes, taken once: pages not written to cost
    // nothing, while a vector grown by copies touches fresh memory again and again.
    void Reserve(qint64 size);

    // While reading: the bytes of a line kept (their place), a piece noted by its number
    // among the pieces read, a line in one piece with its marks.
    qint64 Keep(const uint8_t* data, qsizetype size);
    void KeepMore(const uint8_t* data, qsizetype size) { m_bytes.append(reinterpret_cast<const char*>(data), size); }
    qint64 BytesKept() const { return m_bytes.size(); }
    void NotePiece(int pieceNumber, TLineAsRead line, const TPieceAsRead& piece);
    void NoteLine(int pieceNumber, TLineAsRead line, const TReadMark* marks, int count);
    // How many lines are noted.
    size_t NoteCount() const { return m_notes.size(); }
    size_t CopyCount() const { return m_copies.size(); }
    // The piece numbers noted, in order: for the caller that gives each its node (Attach).
    const std::vector<int>& Noted() const { return m_pieceNumbers; }

    // The pieces noted are now these nodes, given one by one in the order noted; looked up by
    // node from then on.
    void Attach(const LineNode* node);
    void Attached();
    // A node noted (or copied from one), nullptr for any other.
    const TLineAsRead* Find(const LineNode* node) const;
    // A copy of a noted node's text (an undo record's) stands for the same piece; `print`
    // is the fingerprint of its text as read.
    void Copy(const LineNode* from, const LineNode* to, std::optional<uint64_t> print);
    // The fingerprint of a noted node's text as read, taken as the node is given another.
    void NotePrint(const LineNode* node, uint64_t print) { m_prints.insert_or_assign(node, print); }
    std::optional<uint64_t> Print(const LineNode* node) const;

    const TPieceAsRead& Piece(const TLineAsRead& line) const { return m_pieces[line.at]; }
    const uint8_t* BytesAt(qint64 at) const { return reinterpret_cast<const uint8_t*>(m_bytes.constData()) + at; }
    // The characters of a line in one piece as they were in the file, given its text now
    // (which may have lost the blanks at its end); `out` has room for 2 * 255 characters.
    int CharactersAsRead(const TLineAsRead& line, LineView text, char16_t* out) const;

private:
    // Nodes noted one behind the other, ascending.
    struct Run {
        const uint8_t* base; // the first node's address
        const uint8_t* last; // the last node's
        uint32_t first;      // its first note
        uint32_t end;
        uint32_t firstCheck; // its first checkpoint
        uint32_t endCheck;
    };
    // Every CheckEvery-th note of a run from its first: its node, and its first far step.
    struct Check {
        const uint8_t* node;
        uint32_t far;
    };
    static constexpr uint32_t CheckEvery = 32;
    static constexpr uint8_t FarStep = 255;

    os2::TextEncoding m_encoding;
    int m_tabSize;
    qint64 m_sizeRead = 0;
    std::vector<TLineAsRead> m_notes;
    std::vector<TReadMark> m_marks;
    std::vector<TPieceAsRead> m_pieces;
    QByteArray m_bytes;
    std::vector<int> m_pieceNumbers; // until attached
    // Each note's node, as its distance from the node of the note before in its run, in
    // steps of 4 bytes (FarStep: the distance is the next in m_far); from a checkpoint on,
    // the nodes that follow it are found by adding up the steps.
    std::vector<uint8_t> m_steps;
    std::vector<uint32_t> m_far;
    std::vector<Check> m_checks;
    std::vector<Run> m_runs;
    std::unordered_map<const LineNode*, TLineAsRead> m_copies;
    std::unordered_map<const LineNode*, uint64_t> m_prints;
};

} // namespace editor
