#include "editor/core/TextImport.h"

#include "platform/os/EncodingDetection.h"
#include "platform/os/HostNames.h"
#include "platform/os/RegularFile.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace editor {

namespace {

// Whether each byte of a code page or a multi-byte encoding, decoded and encoded again, is
// itself: worked out once for each encoding, not for each file read.
const std::array<bool, 256>& BytesThatComeBack(os2::TextEncoding encoding)
{
    static std::array<std::array<bool, 256>, os2::TextEncodingCount> tables;
    static std::array<std::once_flag, os2::TextEncodingCount> built;
    const size_t i = size_t(encoding);
    std::call_once(built[i], [&] {
        const bool singleByte = os2::IsSingleByte(encoding);
        const bool shifts = encoding == os2::TextEncoding::Iso2022Jp;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArrayView one(&byte, 1);
            tables[i][size_t(b)] = (singleByte || b < 0x80) && !(shifts && (b == 0x1B || b == 0x0E || b == 0x0F))
                && os2::EncodeText(os2::DecodeTextAs(one, encoding), encoding) == one;
        }
    });
    return tables[i];
}

} // namespace

DecodedLineBytes::DecodedLineBytes(os2::TextEncoding encoding, int tabSize, TLinesAsRead* keep)
    : m_units(!os2::HasByteLineEnds(encoding)), m_bigEndian(encoding == os2::TextEncoding::Utf16BeBom),
      m_shifts(encoding == os2::TextEncoding::Iso2022Jp), m_tabSize(std::max(tabSize, 1)), m_keep(keep),
      m_comesBack(m_units ? nullptr : BytesThatComeBack(encoding).data())
{
}

void DecodedLineBytes::Feed(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    // The line's first byte in this piece; its bytes before it are in m_line.
    qsizetype start = 0;
    if (!m_units) {
        for (qsizetype i = 0; i < size; ++i)
            Take(p[i], p, i, i + 1, &start);
    } else {
        qsizetype i = 0;
        // A unit cut by the end of the piece before: its first byte is the last of m_line.
        if (m_half && size > 0) {
            m_half = false;
            Take(Unit(uint8_t(m_line.back()), p[0]), p, -1, 1, &start);
            i = 1;
        }
        for (; i + 1 < size; i += 2)
            Take(Unit(p[i], p[i + 1]), p, i, i + 2, &start);
        m_half = i < size;
    }
    // The line goes on in the next piece.
    if (start < size)
        m_line.append(data + start, size - start);
}

char16_t DecodedLineBytes::Unit(uint8_t first, uint8_t second) const
{
    return m_bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
}

void DecodedLineBytes::Take(char16_t c, const uint8_t* data, qsizetype from, qsizetype to, qsizetype* start)
{
    if (m_lineEnd) {
        // CR LF and LF CR are one line end each, as the splitter takes them.
        const char16_t partner = m_lineEnd == u'\r' ? u'\n' : u'\r';
        m_lineEnd = 0;
        if (c == partner) {
            *start = to;
            m_line.truncate(0);
            return;
        }
    }
    if (c == u'\r' || c == u'\n') {
        LineEnds(data, *start, from);
        m_lineEnd = c;
        *start = to;
        return;
    }
    if (!m_units) {
        m_needed = m_needed || !m_comesBack[c];
    } else if (QChar::isLowSurrogate(c) && m_high) {
        m_high = false;
    } else {
        // A half of a character pair alone is decoded as a replacement character.
        m_needed = m_needed || m_high || QChar::isLowSurrogate(c);
        m_high = QChar::isHighSurrogate(c);
    }
    m_columns = c == u'\t' ? (m_columns / m_tabSize + 1) * m_tabSize : m_columns + 1;
}

void DecodedLineBytes::Finish()
{
    m_lineEnd = 0;
    // A byte left over of a last unit is decoded as a replacement character.
    m_needed = m_needed || m_half;
    m_half = false;
    LineEnds(nullptr, 0, 0);
}

void DecodedLineBytes::LineEnds(const uint8_t* data, qsizetype start, qsizetype end)
{
    // The line's bytes: in the piece being fed, else those kept of the pieces before (less
    // the first byte of a line end's unit cut by the piece's start) and those of this one.
    QByteArrayView line;
    if (m_line.isEmpty()) {
        line = QByteArrayView(data + start, end - start);
    } else {
        if (end >= start)
            m_line.append(reinterpret_cast<const char*>(data) + start, end - start);
        else
            m_line.chop(start - end);
        line = m_line;
    }
    m_needed = m_needed || m_high;
    m_high = false;
    const uint8_t shiftAtStart = m_shift;
    // The state the line leaves the next in: its last shift's. ESC ( B goes back to ASCII.
    if (m_shifts && m_needed)
        m_shift = ShiftAfter(m_shift, line);
    // A column count at least as great as the characters': a line that may be shown in
    // pieces keeps its bytes.
    if (m_needed || shiftAtStart != 0 || m_columns > MaxLineLength) {
        KeptLine kept{m_lines, TPieceAsRead()};
        kept.bytes.bytes = m_keep->Keep(reinterpret_cast<const uint8_t*>(line.data()), line.size());
        kept.bytes.size = int32_t(line.size());
        kept.bytes.shiftIn = shiftAtStart;
        m_kept.push_back(kept);
    }
    ++m_lines;
    m_line.truncate(0);
    m_needed = false;
    m_columns = 0;
}

bool DecodedLineBytes::Kept(qint64 number, TPieceAsRead* bytes)
{
    while (m_next < m_kept.size() && m_kept[m_next].line < number)
        ++m_next;
    if (m_next == m_kept.size() || m_kept[m_next].line != number)
        return false;
    *bytes = m_kept[m_next].bytes;
    return true;
}

LineSplitter::LineSplitter(int tabSize, int firstCapacity, TextArena* arena)
    : m_tabSize(std::max(tabSize, 1)), m_capacity(std::clamp(firstCapacity, 0, MaxLineLength)), m_arena(arena)
{
}

void LineSplitter::EndPiece(bool last)
{
    int length = m_length;
    m_length = 0;
    // The last line is stored without its trailing blanks before it could be broken.
    if (m_breaks && last)
        while (length > 0 && m_piece[length - 1] == u' ')
            --length;
    AddLine(LineView(m_piece, length));
}

void LineSplitter::AddLine(LineView line)
{
    ++m_lines;
    m_capacity = MaxLineLength;
    if (m_breaks) {
        uint8_t lengths[MaxLinePieces];
        if (const int count = LongLinePieces(line, lengths); count > 1) {
            m_breaks->Add(m_lines, lengths, count);
            CutLine(line, lengths, count, m_pieces, m_arena);
            m_changes |= lcLinesBroken;
            m_lineBroken = true;
            return;
        }
    }
    m_pieces.push_back(LineText::FromView(line, m_arena));
}

void LineSplitter::LineEndSeen(char16_t first, bool pair)
{
    // LF CR is one line end, but no style writes it back.
    const TLineEnd end = first == u'\r' ? (pair ? TLineEnd::CrLf : TLineEnd::Cr) : TLineEnd::Lf;
    if (!m_endSeen) {
        m_endSeen = true;
        m_lineEnd = end;
    } else if (end != m_lineEnd) {
        m_changes |= lcLineEndsUnified;
    }
    if (first == u'\n' && pair)
        m_changes |= lcLineEndsUnified;
    if (m_pending)
        LineDone(first == u'\r' ? (pair ? TReadLineEnd::CrLf : TReadLineEnd::Cr)
                                 : (pair ? TReadLineEnd::LfCr : TReadLineEnd::Lf));
}

void LineSplitter::ContentEnds(qint64 at)
{
    m_pending = true;
    m_pendingEnd = at;
    m_pendingPiece = m_linePiece;
    m_pendingLine = TPieceAsRead();
    m_pendingLine.pieces = int(m_pieces.size()) - m_linePiece;
    if (!m_decoded && !m_lineBroken && m_pendingLine.pieces > 1) {
        // Its bytes: those of blocks before, then those of this one.
        const qint64 from = std::max(m_lineStart, m_fed);
        m_pendingLine.bytes = m_asRead->Keep(reinterpret_cast<const uint8_t*>(m_lineHead.constData()),
                                             m_lineHead.size());
        if (at > from)
            m_asRead->KeepMore(m_block + (from - m_fed), at - from);
        m_pendingLine.size = int32_t(m_asRead->BytesKept() - m_pendingLine.bytes);
    }
    m_pendingBroken = m_lineBroken;
    // The marks stay where they are until the line is done, before the next line has any.
    m_pendingMarks = m_markCount;
    m_lineHead.truncate(0);
    m_linePiece = int(m_pieces.size());
    m_markCount = 0;
    m_markEnd = 0;
    m_lineBroken = false;
}

void LineSplitter::LineDone(TReadLineEnd end)
{
    m_pending = false;
    m_lineStart = m_pendingEnd + qint64(std::strlen(ReadLineEndBytes(end)));
    TPieceAsRead kept;
    const bool bytesKept = m_decoded && m_decoded->Kept(m_linesNoted, &kept);
    ++m_linesNoted;
    if (m_pendingBroken)
        return; // broken into lines of its own: what the user asked for, written as shown
    const TReadLineEnd textEnd = m_lineEnd == TLineEnd::Lf ? TReadLineEnd::Lf
        : m_lineEnd == TLineEnd::Cr                        ? TReadLineEnd::Cr
                                                           : TReadLineEnd::CrLf;
    if (end == textEnd)
        end = TReadLineEnd::Text;
    TLineAsRead line;
    line.end = end;
    const int first = m_pendingPiece;
    if (bytesKept) {
        kept.pieces = m_pendingLine.pieces;
        m_pendingLine = kept;
    } else if (m_pendingLine.pieces == 1) {
        // Its text gives its bytes back but for its marks, the blanks at its end, which the
        // window drops once it stores the line, and its line end.
        const LineView text = m_pieces[size_t(first)].View();
        line.blanks = uint8_t(text.Size() - text.TrimmedSize());
        if (m_pendingMarks == 0 && line.blanks == 0 && end == TReadLineEnd::Text)
            return;
        line.length = uint8_t(text.Size());
        m_asRead->NoteLine(first, line, m_marks, m_pendingMarks);
        return;
    } else if (m_decoded) {
        return; // its bytes were not kept: written as shown
    }
    for (int k = 0; k < m_pendingLine.pieces; ++k) {
        TPieceAsRead piece = m_pendingLine;
        piece.piece = k;
        TLineAsRead note = line;
        if (k + 1 < piece.pieces)
            note.end = TReadLineEnd::Text;
        m_asRead->NotePiece(first + k, note, piece);
    }
}

void LineSplitter::Mark(int column, uint8_t byte)
{
    if (!m_asRead)
        return;
    // More marks than a piece has columns: the line is in pieces and keeps its bytes.
    if (m_markCount == MaxLineLength)
        return;
    const int end = byte == '\t' ? (column / m_tabSize + 1) * m_tabSize : column + 1;
    if (m_markCount > 0) {
        TReadMark& last = m_marks[m_markCount - 1];
        if (last.byte == byte && m_markEnd == column && last.count < 255) {
            ++last.count;
            m_markEnd = end;
            return;
        }
    }
    m_marks[m_markCount++] = TReadMark{uint8_t(column), byte, 1};
    m_markEnd = end;
}

bool LineSplitter::LineEndPartner(char16_t c)
{
    const char16_t second = m_skipNext;
    m_skipNext = 0;
    const bool pair = c == second;
    LineEndSeen(second == u'\n' ? u'\r' : u'\n', pair);
    return pair;
}

void LineSplitter::Put(char16_t c)
{
    if (m_skipNext && LineEndPartner(c))
        return;
    if (c == u'\r' || c == u'\n') {
        m_skipNext = c == u'\r' ? u'\n' : u'\r';
        EndPiece();
        if (m_asRead)
            ContentEnds(Offset(m_at));
        return;
    }
    // A full piece ends before any character but a line end; a character pair is never
    // parted, also not by a first piece with room for one character (the next has room).
    if (m_length >= m_capacity || (QChar::isHighSurrogate(c) && m_length + 2 > m_capacity)) {
        m_changes |= lcLongLinesSplit;
        EndPiece();
    }
    if (c == u'\t') {
        m_changes |= lcTabsExpanded;
        const int blanks = (m_length / m_tabSize + 1) * m_tabSize - m_length;
        if (m_length + blanks > m_capacity) {
            m_changes |= lcLongLinesSplit;
            EndPiece();
            return;
        }
        Mark(m_length, '\t');
        std::fill(m_piece + m_length, m_piece + m_length + blanks, u' ');
        m_length += blanks;
        return;
    }
    if (c < 32) {
        m_changes |= lcControlsReplaced;
        Mark(m_length, uint8_t(c));
        c = u' ';
    }
    m_piece[m_length++] = c;
}

void LineSplitter::Feed(QStringView text)
{
    for (QChar c : text)
        Put(c.unicode());
}

bool LineSplitter::PutUtf8(uint8_t b)
{
    if (m_need == 0) {
        if (b < 0x80) {
            Put(b);
            return true;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            m_code = b & 0x1Fu;
            m_need = 1;
            m_min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_code = b & 0x0Fu;
            m_need = 2;
            m_min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_code = b & 0x07u;
            m_need = 3;
            m_min = 0x10000;
        } else {
            return false;
        }
        return true;
    }
    if ((b & 0xC0) != 0x80)
        return false;
    m_code = (m_code << 6) | (b & 0x3Fu);
    if (--m_need > 0)
        return true;
    if (m_code < m_min || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF))
        return false;
    if (m_code >= 0x10000) {
        Put(QChar::highSurrogate(m_code));
        Put(QChar::lowSurrogate(m_code));
    } else {
        Put(char16_t(m_code));
    }
    return true;
}

const uint8_t* LineSplitter::TakeRun(const uint8_t* p, const uint8_t* end, os2::TextEncoding encoding)
{
    // The characters are gathered as the line stores them: one byte each, a Cyrillic letter
    // U+0400..U+047F as its code less 0x380, a tab as its blanks, a control character as a
    // blank.
    const int room = m_capacity - m_length;
    int count = 0;
    bool cyrillic = false;
    const bool utf8 = encoding != os2::TextEncoding::Ibm866;
    while (count < room && p < end) {
        const uint8_t b = *p;
        if (b >= 0x20 && b < 0x80) {
            // Eight bytes at a time up to the first that is below 0x20 or above 0x7F.
            const uint8_t* const stop = p + std::min<qsizetype>(room - count, end - p);
            const uint8_t* q = p;
            while (stop - q >= 8) {
                uint64_t w;
                std::memcpy(&w, q, 8);
                const uint64_t special = (w | ((w - 0x2020202020202020ull) & ~w)) & 0x8080808080808080ull;
                if (special) {
                    q += std::countr_zero(special) / 8;
                    break;
                }
                q += 8;
            }
            while (q < stop && *q >= 0x20 && *q < 0x80)
                ++q;
            std::memcpy(m_run + count, p, size_t(q - p));
            count += int(q - p);
            p = q;
            continue;
        }
        if (b == '\t') {
            // Blanks to the next tab stop; a tab that does not fit is left to Put, which ends
            // the piece.
            const int at = m_length + count;
            const int blanks = (at / m_tabSize + 1) * m_tabSize - at;
            if (count + blanks > room)
                break;
            Mark(at, '\t');
            std::memset(m_run + count, ' ', size_t(blanks));
            count += blanks;
            m_changes |= lcTabsExpanded;
            ++p;
            continue;
        }
        if (b < 0x20 && b != '\r' && b != '\n') {
            Mark(m_length + count, b);
            m_run[count++] = ' ';
            m_changes |= lcControlsReplaced;
            ++p;
            continue;
        }
        if (utf8) {
            // U+0400..U+043F is D0 80..BF, U+0440..U+047F is D1 80..BF.
            if ((b == 0xD0 || b == 0xD1) && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
                m_run[count++] = uint8_t(b == 0xD0 ? p[1] : p[1] + 0x40);
                cyrillic = true;
                p += 2;
                continue;
            }
        } else if (b >= 0x80) {
            const char16_t c = os2::Ibm866ToUnicode(b);
            if (c >= 0x0400 && c <= 0x047F) {
                m_run[count++] = uint8_t(c - 0x0380);
                cyrillic = true;
                ++p;
                continue;
            }
        }
        break;
    }
    if (count == 0)
        return nullptr;
    const LineView run(m_run, count, cyrillic ? LineText::Cyrillic : LineText::Latin1);
    if (m_length == 0 && p < end && (*p == '\r' || *p == '\n')) {
        // A whole line in one run: stored as it stands.
        AddLine(run);
        if (m_asRead)
            ContentEnds(Offset(p));
        m_skipNext = *p == '\r' ? u'\n' : u'\r';
        return p + 1;
    }
    run.CopyTo(m_piece + m_length);
    m_length += count;
    return p;
}

bool LineSplitter::FeedBytes(const char* data, qsizetype size, os2::TextEncoding encoding)
{
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    const uint8_t* const end = p + size;
    m_block = p;
    while (p < end) {
        if (m_need == 0) {
            // The byte after a line end: the end's partner, or the next line's first, which
            // then starts the line's run as any other line's does. A byte from 0x80 is
            // neither CR nor LF in either encoding.
            if (m_skipNext && LineEndPartner(*p)) {
                ++p;
                continue;
            }
            // The common case: printable ASCII and Cyrillic letters, copied in runs.
            if (const uint8_t* next = TakeRun(p, end, encoding)) {
                p = next;
                continue;
            }
        }
        m_at = p;
        const uint8_t b = *p++;
        if (encoding == os2::TextEncoding::Ibm866)
            Put(os2::Ibm866ToUnicode(b));
        else if (!PutUtf8(b))
            return false;
    }
    if (m_asRead && !m_pending) {
        // The line goes on in the next bytes: what it has here is kept until it ends.
        const qint64 from = std::max(m_lineStart, m_fed);
        m_lineHead.append(reinterpret_cast<const char*>(m_block + (from - m_fed)), qsizetype(m_fed + size - from));
    }
    m_fed += size;
    return true;
}

bool LineSplitter::Finish()
{
    if (m_need > 0)
        return false;
    if (m_skipNext) {
        LineEndSeen(m_skipNext == u'\n' ? u'\r' : u'\n', false);
        m_skipNext = 0;
    }
    if (m_length > 0 && m_piece[m_length - 1] == u' ')
        m_changes |= lcBlanksDropped;
    EndPiece(true);
    if (m_asRead) {
        ContentEnds(m_fed);
        LineDone(TReadLineEnd::Text);
    }
    return true;
}

namespace {

bool ImportText(QIODevice& file, int tabSize, int firstCapacity, ImportedText* result, bool breakLongLines,
                bool keepLinesAsRead, std::optional<os2::TextEncoding> chosen,
                std::optional<TLineEnd> lineEnd = std::nullopt)
{
    result->size = file.size();
    constexpr qsizetype BlockSize = 4 << 20;
    QByteArray block(BlockSize, Qt::Uninitialized);
    // The encoding chosen; else UTF-16 without a mark where its NULs show it (its Latin
    // letters would pass for UTF-8), else UTF-8 while the bytes are, else the likeliest other one.
    std::optional<os2::TextEncoding> encoding = chosen;
    if (!encoding) {
        const qint64 n = file.read(block.data(), BlockSize);
        if (n < 0)
            return false;
        encoding = os2::DetectUtf16WithoutMark(QByteArrayView(block.constData(), n));
    }
    for (;;) {
        if (!file.seek(0))
            return false;
        const bool tryingUtf8 = !encoding;
        const os2::TextEncoding reading = encoding.value_or(os2::TextEncoding::Utf8);
        // UTF-8 tried and IBM866 go through the splitter's own fast decoding; the rest, and
        // UTF-8 chosen for bytes that are not (they show as U+FFFD), through a decoder.
        std::optional<os2::TextDecoder> decoder;
        if (!tryingUtf8 && reading != os2::TextEncoding::Ibm866)
            decoder.emplace(reading);
        auto arena = std::make_unique<TextArena>();
        TLineBreaks breaks;
        LineSplitter splitter(tabSize, firstCapacity, arena.get());
        if (breakLongLines)
            splitter.BreakLongLines(&breaks);
        if (lineEnd)
            splitter.TakeLineEnd(*lineEnd);
        // Lines are kept as read where the splitter sees the file's own bytes, or else where
        // the lines of the characters it sees are found in the bytes.
        std::unique_ptr<TLinesAsRead> asRead;
        std::optional<DecodedLineBytes> decodedLines;
        if (keepLinesAsRead) {
            asRead = std::make_unique<TLinesAsRead>(reading, std::max(tabSize, 1));
            asRead->Reserve(result->size);
            if (decoder)
                decodedLines.emplace(reading, tabSize, asRead.get());
            splitter.KeepLinesAsRead(asRead.get(), decodedLines ? &*decodedLines : nullptr);
        }
        bool valid = true;
        bool first = true;
        os2::TextEncoding found = reading;
        bool marked = false; // the bytes began with the encoding's byte-order mark
        os2::ContentPrinter printer;
        for (;;) {
            const qint64 n = file.read(block.data(), BlockSize);
            if (n < 0)
                return false;
            if (n == 0)
                break;
            printer.Add(block.constData(), n);
            const QByteArrayView bytes(block.constData(), n);
            qsizetype skip = 0;
            if (first && tryingUtf8 && bytes.startsWith("\xEF\xBB\xBF")) {
                skip = 3;
                found = os2::TextEncoding::Utf8Bom;
            } else if (first && !tryingUtf8) {
                const QByteArray mark = os2::EncodingPreamble(reading);
                if (!mark.isEmpty() && bytes.startsWith(mark))
                    skip = mark.size();
            }
            marked = marked || skip > 0;
            first = false;
            if (decoder) {
                if (decodedLines)
                    decodedLines->Feed(bytes.constData() + skip, n - skip);
                splitter.Feed(decoder->Decode(bytes.sliced(skip)));
            } else if (!splitter.FeedBytes(bytes.constData() + skip, n - skip, reading)) {
                valid = false;
                break;
            }
        }
        if (decoder)
            splitter.Feed(decoder->Finish());
        if (decodedLines)
            decodedLines->Finish();
        if (valid && splitter.Finish()) {
            // The decoder took a line end for part of a character, or made one: the lines
            // of the bytes are not those of the text.
            if (decodedLines && decodedLines->Lines() != splitter.LinesNoted())
                asRead.reset();
            // Escapes (read as control characters) in seven-bit text: ISO-2022-JP is read in it.
            if (tryingUtf8 && found == os2::TextEncoding::Utf8 && (splitter.Changes() & lcControlsReplaced)
                && file.seek(0)) {
                const qint64 n = file.read(block.data(), BlockSize);
                if (n > 0
                    && os2::DetectEncoding(QByteArrayView(block.constData(), n)) == os2::TextEncoding::Iso2022Jp) {
                    encoding = os2::TextEncoding::Iso2022Jp;
                    continue;
                }
            }
            result->pieces.clear();
            result->arena = std::move(arena);
            result->pieces = std::move(splitter.Pieces());
            result->encoding = found;
            result->lineEnd = splitter.LineEnd();
            result->changes = splitter.Changes();
            result->breaks = std::move(breaks);
            // An empty file has no mark to keep or leave out: it gets its encoding's.
            result->marked = marked || result->size == 0;
            result->print = printer.Result();
            if (asRead) {
                asRead->SetEncoding(found);
                asRead->SetSizeRead(result->size);
            }
            result->asRead = std::move(asRead);
            return true;
        }
        if (!tryingUtf8)
            return false;
        // Not UTF-8: what the start of the file most likely is.
        if (!file.seek(0))
            return false;
        const qint64 n = file.read(block.data(), BlockSize);
        if (n < 0)
            return false;
        encoding = os2::DetectNonUtf8Encoding(QByteArrayView(block.constData(), n));
    }
}

} // namespace

bool ImportTextFile(const QString& hostPath, int tabSize, int firstCapacity, ImportedText* result,
                    bool breakLongLines, bool keepLinesAsRead, std::optional<os2::TextEncoding> chosen)
{
    // Opened by the name's bytes, whatever they are; only a regular file.
    os2::APIRET rc = os2::NO_ERROR;
    const int fd = os2::OpenRegularFileAt(AT_FDCWD, os2::HostNameToBytes(hostPath).constData(),
                                          os2::SeenKind::Nothing, &rc);
    QFile file;
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    result->stamp = os2::StampOfDescriptor(fd);
    return ImportText(file, tabSize, firstCapacity, result, breakLongLines, keepLinesAsRead, chosen);
}

bool ImportTextBytes(const QByteArray& bytes, int tabSize, int firstCapacity, ImportedText* result,
                     bool keepLinesAsRead, os2::TextEncoding encoding, TLineEnd lineEnd)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    return ImportText(buffer, tabSize, firstCapacity, result, false, keepLinesAsRead, encoding, lineEnd);
}

} // namespace editor
