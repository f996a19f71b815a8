#pragma once
// What the lines of a file were in the file, where the window shows them otherwise.
//
// The window shows a line as it may hold it: tabs as blanks, control characters as blanks, at
// most 255 characters a line, its trailing blanks dropped once it is edited. A save writes
// back every line the user did not change as it was read. Most lines need nothing for that:
// their text, encoded again, is their bytes. The others are noted here as they are read, with
// a fingerprint of their text as read, by which a save tells a line changed from one edited
// back to what it was, and what the text cannot give back: where a tab or a control character
// stood (a tab's blanks follow from its column), the blanks and line end that ended the line.
// Only a line shown in pieces keeps its bytes.
//
// A file of a million such lines costs a note of 20 bytes each: the notes lie in one vector
// in the order read, found by their node through runs of nodes that lie in ascending order.

#include "editor/core/LineText.h"
#include "platform/os/TextCodec.h"

#include <QByteArray>

#include <cstdint>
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
    uint64_t print = 0;  // fingerprint of the piece's characters as read, trailing blanks left out
    uint32_t at = 0;     // with pieces: its entry among the pieces; with one mark: the mark; else the first mark
    uint8_t length = 0;  // characters the line had as read (with marks)
    uint8_t blanks = 0;  // blanks that ended a line without marks or pieces
    uint8_t marks = 0;   // marks of a line in one piece
    TReadLineEnd end : 4 = TReadLineEnd::Text;
    bool pieces : 1 = false; // shown in pieces: its bytes are kept
};

// A piece of a line shown in pieces: the line's bytes (without its line end), kept whole.
struct TPieceAsRead {
    qint64 bytes = 0; // where they start in the bytes kept
    int32_t size = 0;
    int32_t piece = 0; // this piece, from 0
    int32_t pieces = 1;
};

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

    // While reading: the bytes of a line shown in pieces kept (their place), a piece noted by
    // its number among the pieces read, a line in one piece with its marks.
    qint64 Keep(const uint8_t* data, qsizetype size);
    void KeepMore(const uint8_t* data, qsizetype size) { m_bytes.append(reinterpret_cast<const char*>(data), size); }
    qint64 BytesKept() const { return m_bytes.size(); }
    void NotePiece(int pieceNumber, TLineAsRead line, const TPieceAsRead& piece);
    void NoteLine(int pieceNumber, TLineAsRead line, const TReadMark* marks, int count);
    // The piece numbers noted, in order: for the caller that gives each its node (Attach).
    const std::vector<int>& Noted() const { return m_pieceNumbers; }

    // The pieces noted are now these nodes, given one by one in the order noted; looked up by
    // node from then on.
    void Attach(const LineNode* node);
    void Attached();
    // A node noted (or copied from one), nullptr for any other.
    const TLineAsRead* Find(const LineNode* node) const;
    // A copy of a noted node's text (an undo record's) stands for the same piece.
    void Copy(const LineNode* from, const LineNode* to);

    const TPieceAsRead& Piece(const TLineAsRead& line) const { return m_pieces[line.at]; }
    const uint8_t* BytesAt(qint64 at) const { return reinterpret_cast<const uint8_t*>(m_bytes.constData()) + at; }
    // The characters of a line in one piece as they were in the file, given its text now
    // (which may have lost the blanks at its end); `out` has room for 2 * 255 characters.
    int CharactersAsRead(const TLineAsRead& line, LineView text, char16_t* out) const;

private:
    struct Run {
        const uint8_t* base; // the first node's address
        const uint8_t* last; // the last node's
        uint32_t first;      // its first note
        uint32_t end;
    };

    os2::TextEncoding m_encoding;
    int m_tabSize;
    qint64 m_sizeRead = 0;
    std::vector<TLineAsRead> m_notes;
    std::vector<TReadMark> m_marks;
    std::vector<TPieceAsRead> m_pieces;
    QByteArray m_bytes;
    std::vector<int> m_pieceNumbers; // until attached
    // Each note's node, as its distance from the first node of its run.
    std::vector<uint32_t> m_nodes;
    std::vector<Run> m_runs;
    std::unordered_map<const LineNode*, TLineAsRead> m_copies;
};

} // namespace editor
