#pragma once
// What the lines of a file were in the file, where the window shows them otherwise.
//
// The window shows a line as it may hold it: tabs as blanks, control characters as blanks, at
// most 255 characters a line, its trailing blanks dropped once it is edited. A save writes
// back every line the user did not change as it was read. Most lines need nothing for that:
// their text, encoded again, is their bytes. The others are noted here as they are read, with
// their bytes where the text cannot give them back, and a fingerprint of their text as read,
// by which a save tells a line changed from one edited back to what it was.

#include "editor/core/LineText.h"
#include "platform/os/TextCodec.h"

#include <QByteArray>

#include <cstdint>
#include <unordered_map>
#include <utility>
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

// One piece of a line (a line of more than 255 characters is shown in several).
struct TLineAsRead {
    uint64_t print = 0;   // fingerprint of the piece's characters as read, trailing blanks left out
    qint64 bytes = -1;    // where the line's bytes (without its line end) start in Bytes; -1: its text
    int32_t size = 0;     // how many bytes it has there
    int32_t piece = 0;    // this piece of the line, from 0
    int32_t pieces = 1;   // pieces of the line
    uint8_t blanks = 0;   // for a line without bytes: the blanks that ended it
    TReadLineEnd end = TReadLineEnd::Text;
};

// The fingerprint of a text without its trailing blanks.
uint64_t LinePrint(LineView text);

class TLinesAsRead {
public:
    explicit TLinesAsRead(os2::TextEncoding encoding) : m_encoding(encoding) {}

    // The encoding the file was read in: its bytes are written back only in that one.
    os2::TextEncoding Encoding() const { return m_encoding; }
    void SetEncoding(os2::TextEncoding encoding) { m_encoding = encoding; }

    // While reading: a line's bytes kept (their place in Bytes), a piece noted by its number
    // among the pieces read.
    qint64 Keep(const uint8_t* data, qsizetype size);
    void KeepMore(const uint8_t* data, qsizetype size) { m_bytes.append(reinterpret_cast<const char*>(data), size); }
    void Note(int pieceNumber, const TLineAsRead& line) { m_byPiece.emplace_back(pieceNumber, line); }
    bool IsEmpty() const { return m_byPiece.empty() && m_byNode.empty(); }
    // The pieces noted, in order: for the caller that gives each its node.
    const std::vector<std::pair<int, TLineAsRead>>& Noted() const { return m_byPiece; }

    // The pieces noted are now these nodes (in the order noted); looked up by node from now on.
    void Attach(const std::vector<LineNode*>& nodes);
    // A node noted (or copied from one), nullptr for any other.
    const TLineAsRead* Find(const LineNode* node) const;
    // A copy of a noted node's text (an undo record's) stands for the same piece.
    void Copy(const LineNode* from, const LineNode* to);

    const uint8_t* BytesAt(qint64 at) const { return reinterpret_cast<const uint8_t*>(m_bytes.constData()) + at; }
    qint64 BytesKept() const { return m_bytes.size(); }

private:
    os2::TextEncoding m_encoding;
    QByteArray m_bytes;
    std::vector<std::pair<int, TLineAsRead>> m_byPiece;
    // Sorted by node.
    std::vector<std::pair<const LineNode*, TLineAsRead>> m_byNode;
    std::unordered_map<const LineNode*, TLineAsRead> m_copies;
};

} // namespace editor
