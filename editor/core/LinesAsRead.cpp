/*
 * Keeps what each line was in its file, so that the model can rebuild its read form. Notes are
 * appended in line order by NoteLine or NotePiece, with their marks, pieces and piece numbers,
 * alongside the kept bytes. Attach must then tie each note to its LineNode in the same order; it
 * packs node addresses into ascending runs of small steps with checkpoints. Attached then sorts
 * the runs, so that Find can map a node back to its note by address alone. Nodes that get a note
 * through Copy are held in a map and looked up there first. ShiftAfter and LinePrint are helpers
 * for escape states and for a hash of a line's text.
 */
#include "editor/core/LinesAsRead.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace editor {

namespace {

// A single mark fits in a note's 32-bit at field: column in bits 0-7, byte in bits 8-15, count in
// bits 16-23. UnpackMark takes them back out.
uint32_t PackMark(const TReadMark& mark)
{
    return uint32_t(mark.column) | uint32_t(mark.byte) << 8 | uint32_t(mark.count) << 16;
}

TReadMark UnpackMark(uint32_t packed)
{
    return TReadMark{uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16)};
}

} // namespace

const char* ReadLineEndBytes(TReadLineEnd end)
{
    switch (end) {
    case TReadLineEnd::CrLf: return "\r\n";
    case TReadLineEnd::Lf: return "\n";
    case TReadLineEnd::Cr: return "\r";
    case TReadLineEnd::LfCr: return "\n\r";
    // Any other value gives an empty string.
    default: return "";
    }
}

namespace {

// ISO-2022-JP's escapes (and SO, its older way to half-width katakana), longest first where
// one begins another.
constexpr std::string_view ShiftEscapes[] = {"\x1b(B", "\x1b$B", "\x1b$@", "\x1b(J", "\x1b(I", "\x1b$(D", "\x0e"};

} // namespace

QByteArrayView ShiftEscape(uint8_t state)
{
    // A state is an index into ShiftEscapes; a state outside the table falls back to the escape of
    // state 0.
    const std::string_view escape = ShiftEscapes[state < std::size(ShiftEscapes) ? state : 0];
    return QByteArrayView(escape.data(), qsizetype(escape.size()));
}

uint8_t ShiftAfter(uint8_t state, QByteArrayView bytes)
{
    // Scans in order, so the state after the last switch wins. Byte 0x0F resets to 0, and 0x0E
    // selects 6, the index of that byte's entry. An ESC takes the state of the first of the six
    // escape sequences it begins; one that begins none leaves the state as it was.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x0f') {
            state = 0;
        } else if (c == '\x0e') {
            state = 6;
        } else if (c == '\x1b') {
            const QByteArrayView rest = bytes.sliced(i);
            for (uint8_t s = 0; s < 6; ++s) {
                const QByteArrayView escape = ShiftEscape(s);
                if (rest.startsWith(escape)) {
                    state = s;
                    // Skips the rest of the escape, so that its later bytes are not scanned again.
                    i += escape.size() - 1;
                    break;
                }
            }
        }
    }
    return state;
}

uint64_t LinePrint(LineView text)
{
    // FNV-1a over the characters, so that a line stored in one byte a character and the same
    // line in two give one print.
    uint64_t h = 0xcbf29ce484222325ull;
    // Trailing blanks are left out, so "ab" and "ab  " share a print; the trimmed size is mixed in
    // last.
    const int size = text.TrimmedSize();
    for (int i = 0; i < size; ++i) {
        const char16_t c = text.At(i);
        h = (h ^ (c & 0xFF)) * 0x100000001b3ull;
        h = (h ^ (c >> 8)) * 0x100000001b3ull;
    }
    return h ^ uint64_t(size);
}

qint64 TLinesAsRead::Keep(const uint8_t* data, qsizetype size)
{
    // Returns the offset in m_bytes at which the kept bytes begin.
    const qint64 at = m_bytes.size();
    KeepMore(data, size);
    return at;
}

void TLinesAsRead::Reserve(qint64 size)
{
    // A line of a source text has some 30 bytes or more: shorter ones grow the vectors.
    const auto notes = size_t(std::min<qint64>(size / 24 + 64, std::numeric_limits<uint32_t>::max()));
    m_notes.reserve(notes);
    m_pieceNumbers.reserve(notes);
}

void TLinesAsRead::NotePiece(int pieceNumber, TLineAsRead line, const TPieceAsRead& piece)
{
    // In a note with pieces, at is the index of its piece in m_pieces. Notes and piece numbers
    // grow together, one entry per line.
    line.pieces = true;
    line.at = uint32_t(m_pieces.size());
    m_pieces.push_back(piece);
    m_notes.push_back(line);
    m_pieceNumbers.push_back(pieceNumber);
}

void TLinesAsRead::NoteLine(int pieceNumber, TLineAsRead line, const TReadMark* marks, int count)
{
    // The mark count sets what at means: with none it stays as passed in, one mark is packed into
    // it, and with more it is the index of the first mark in m_marks.
    line.marks = uint8_t(count);
    if (count == 1) {
        line.at = PackMark(marks[0]);
    } else if (count > 1) {
        line.at = uint32_t(m_marks.size());
        m_marks.insert(m_marks.end(), marks, marks + count);
    }
    m_notes.push_back(line);
    m_pieceNumbers.push_back(pieceNumber);
}

void TLinesAsRead::Attach(const LineNode* node)
{
    // Call once per note, in the notes' order: a node's position in m_steps is the index of its
    // note, which is what Find returns.
    const auto* at = reinterpret_cast<const uint8_t*>(node);
    if (m_steps.empty())
        m_steps.reserve(m_notes.size());
    const auto index = uint32_t(m_steps.size());
    // The nodes of a file lie one behind the other in its arena's slabs: a run goes on while
    // they ascend in whole steps within reach of a 32-bit count of them.
    const uint64_t distance = m_runs.empty() ? 0 : uint64_t(at - m_runs.back().last);
    // A new run starts for the first node, when the address does not ascend, when the gap is not a
    // whole multiple of 4, or when its step count needs more than 32 bits. In that case distance
    // was taken from the old run, but the new run's first node gets a checkpoint, so the value
    // goes unused.
    if (m_runs.empty() || at <= m_runs.back().last || distance % 4 != 0
        || distance / 4 > std::numeric_limits<uint32_t>::max()) {
        const auto check = uint32_t(m_checks.size());
        m_runs.push_back(Run{at, at, index, index, check, check});
    }
    Run& run = m_runs.back();
    // Every CheckEvery-th node of a run stores its full address and its position in m_far, with a
    // placeholder step. Other nodes store the gap in units of 4 bytes: 40 bytes gives a step of 10
    // in one byte. Gaps of FarStep units or more store FarStep, and the full count goes to m_far.
    if ((index - run.first) % CheckEvery == 0) {
        m_checks.push_back(Check{at, uint32_t(m_far.size())});
        run.endCheck = uint32_t(m_checks.size());
        m_steps.push_back(0);
    } else if (const uint64_t step = distance / 4; step < FarStep) {
        m_steps.push_back(uint8_t(step));
    } else {
        m_steps.push_back(FarStep);
        m_far.push_back(uint32_t(step));
    }
    run.last = at;
    run.end = index + 1;
}

void TLinesAsRead::Attached()
{
    // Piece numbers are dropped and the buffers shrunk. Sorting the runs by base is what lets Find
    // search them in order, so Find needs this call first.
    m_pieceNumbers = {};
    m_bytes.squeeze();
    m_far.shrink_to_fit();
    m_checks.shrink_to_fit();
    std::sort(m_runs.begin(), m_runs.end(), [](const Run& a, const Run& b) { return a.base < b.base; });
}

const TLineAsRead* TLinesAsRead::Find(const LineNode* node) const
{
    // Nodes that got a note through Copy are found here, ahead of the address runs.
    if (!m_copies.empty())
        if (auto it = m_copies.find(node); it != m_copies.end())
            return &it->second;
    const auto* at = reinterpret_cast<const uint8_t*>(node);
    // Runs may overlap (one slab between two of another run): each that spans the node is asked.
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), at,
                                        [](const uint8_t* p, const Run& run) { return p < run.base; });
    // Every run that starts at or before the node is tried, skipping those that end before it.
    for (auto run = m_runs.begin(); run != after; ++run) {
        if (at > run->last)
            continue;
        // The last checkpoint at or before the node, then the steps from there.
        const auto begin = m_checks.begin() + run->firstCheck;
        const auto end = m_checks.begin() + run->endCheck;
        // A run's checkpoints ascend with its nodes, so the last one at or before the node is
        // found by binary search.
        auto check = std::upper_bound(begin, end, at, [](const uint8_t* p, const Check& c) { return p < c.node; });
        if (check == begin)
            continue;
        --check;
        // The checkpoint's note index is the run's first plus its rank times CheckEvery. The walk
        // adds steps, taking FarStep counts from m_far in order, until it reaches the node or the
        // end of that checkpoint's stretch. An address that is passed over or never reached means
        // the node is not in this run.
        uint32_t note = run->first + uint32_t(check - begin) * CheckEvery;
        const uint32_t stop = std::min(run->end, note + CheckEvery);
        const uint8_t* p = check->node;
        uint32_t far = check->far;
        while (p < at && note + 1 < stop) {
            ++note;
            const uint8_t step = m_steps[note];
            p += size_t(step == FarStep ? m_far[far++] : step) * 4;
        }
        if (p == at)
            return &m_notes[note];
    }
    return nullptr;
}

void TLinesAsRead::Copy(const LineNode* from, const LineNode* to, std::optional<uint64_t> print)
{
    // A node without a note gives nothing. Otherwise `to` gets a copy of the note, plus the print
    // given; when no print is given, an old one is removed.
    if (const TLineAsRead* line = Find(from)) {
        const TLineAsRead copy = *line; // the map may move its entries as it grows
        m_copies.insert_or_assign(to, copy);
        if (print)
            m_prints.insert_or_assign(to, *print);
        else
            m_prints.erase(to);
    }
}

std::optional<uint64_t> TLinesAsRead::Print(const LineNode* node) const
{
    // A print exists only for nodes that were given one through Copy.
    if (const auto it = m_prints.find(node); it != m_prints.end())
        return it->second;
    return std::nullopt;
}

int TLinesAsRead::CharactersAsRead(const TLineAsRead& line, LineView text, char16_t* out) const
{
    // The single packed mark is unpacked into a local, so that both cases read from an array.
    const TReadMark single = UnpackMark(line.at);
    const TReadMark* marks = line.marks == 1 ? &single : m_marks.data() + line.at;
    const int size = text.Size();
    // Columns past the text read as blanks, which restores trailing blanks up to line.length.
    auto at = [&](int column) { return column < size ? text.At(column) : u' '; };
    int n = 0;
    int column = 0;
    for (int m = 0; m < line.marks; ++m) {
        const TReadMark& mark = marks[m];
        // Text up to each mark's column is copied, then count copies of its byte. A tab moves
        // column on to the next multiple of m_tabSize, skipping the text columns it covered.
        // Example: with tab size 8 and a tab mark at column 3, three characters are copied, then
        // the tab, and reading resumes at column 8.
        for (; column < mark.column; ++column)
            out[n++] = at(column);
        for (int k = 0; k < mark.count; ++k) {
            out[n++] = mark.byte;
            column = mark.byte == '\t' ? (column / m_tabSize + 1) * m_tabSize : column + 1;
        }
    }
    // Returns how many characters went into out, which must have room for them all.
    for (; column < line.length; ++column)
        out[n++] = at(column);
    return n;
}

} // namespace editor
