#include "editor/core/TextSnapshot.h"

#include "editor/core/LineIndex.h"
#include "editor/core/LineText.h"
#include "platform/os/TextCodec.h"

#include <QByteArray>
#include <QStringView>

#include <algorithm>
#include <cstring>

namespace editor {

namespace {

constexpr uint8_t KindMask = 0x7F; // the kind byte's flag for arena storage is above it
const uint8_t EmptyLine[2] = {0, LineText::Latin1};
constexpr size_t MaxStorage = 2 + 2 * 255;
// The lines of a snapshot take memory in huge pages from this size on.
constexpr size_t HugeBytes = size_t(2) << 20;
// The text goes out in pieces of about this size.
constexpr qsizetype PieceBytes = 1 << 20;

size_t StorageBytes(const uint8_t* storage)
{
    const auto kind = LineText::Kind(storage[1] & KindMask);
    return 2 + size_t(storage[0]) * (kind == LineText::Utf16 ? 2 : 1);
}

// The most a line takes in UTF-8: three bytes for each of 255 UTF-16 characters.
constexpr size_t MaxUtf8Line = 3 * 255;

// Writes a line's characters at `out` as UTF-8 (at most MaxUtf8Line bytes); the end.
char* PutUtf8(const uint8_t* storage, char* out)
{
    const int length = storage[0];
    const auto kind = LineText::Kind(storage[1] & KindMask);
    const uint8_t* chars = storage + 2;
    if (kind == LineText::Utf16) {
        const QByteArray utf8 =
            os2::EncodeText(QStringView(reinterpret_cast<const char16_t*>(chars), length), os2::TextEncoding::Utf8);
        std::memcpy(out, utf8.constData(), size_t(utf8.size()));
        return out + utf8.size();
    }
    // One byte a character: Latin-1, or Cyrillic letters U+0400..U+047F as 0x80..0xFF.
    const char16_t high = kind == LineText::Cyrillic ? 0x0380 : 0;
    for (int i = 0; i < length; ++i) {
        const uint8_t b = chars[i];
        if (b < 0x80) {
            *out++ = char(b);
        } else {
            const char16_t c = high + b;
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

qint64 Utf8Size(const uint8_t* storage)
{
    const int length = storage[0];
    const auto kind = LineText::Kind(storage[1] & KindMask);
    const uint8_t* chars = storage + 2;
    if (kind == LineText::Utf16)
        return os2::EncodeText(QStringView(reinterpret_cast<const char16_t*>(chars), length), os2::TextEncoding::Utf8)
            .size();
    return length + std::count_if(chars, chars + length, [](uint8_t b) { return b >= 0x80; });
}

} // namespace

TTextSnapshot::TTextSnapshot() = default;
TTextSnapshot::~TTextSnapshot() = default;

void TTextSnapshot::Reset(const std::vector<std::shared_ptr<TextArena>>& arenas, int lines)
{
    m_arenas.assign(arenas.begin(), arenas.end());
    m_lineCount = 0;
    m_copied.clear();
    Reserve(size_t(std::max(lines, 0)));
}

void TTextSnapshot::Prepare(int lines)
{
    Reserve(size_t(std::max(lines, 0)));
    std::memset(static_cast<void*>(m_lines), 0, m_lineCapacity * sizeof(Line));
}

void TTextSnapshot::Reserve(size_t lines)
{
    if (lines <= m_lineCapacity)
        return;
    // Room for some more, so that a few lines added since do not need fresh memory.
    m_lineCapacity = lines + lines / 8;
    m_memory.reset();
    m_heap.reset();
    if (m_lineCapacity * sizeof(Line) < HugeBytes) {
        m_heap = std::make_unique<Line[]>(m_lineCapacity);
        m_lines = m_heap.get();
    } else {
        m_memory = std::make_unique<TextArena>();
        m_lines = static_cast<Line*>(m_memory->Allocate(m_lineCapacity * sizeof(Line), alignof(Line)));
    }
}

void TTextSnapshot::AddLine(const LineNode* node)
{
    static_assert(HeadBytes == LineNode::InlineLeast, "the head is what a node may write over");
    Line line;
    line.rest = node->TextBehind(line.head);
    if (line.rest) {
        // Read in bulk and not changed since: in an arena this snapshot keeps.
        Append(line);
        return;
    }
    const uint8_t* storage = node->Address();
    AddCopy(storage ? storage : EmptyLine);
}

void TTextSnapshot::AddChars(const char16_t* chars, int count)
{
    const LineText text = LineText::FromChars(chars, count);
    AddCopy(text.m_p ? text.m_p : EmptyLine);
}

void TTextSnapshot::AddCopy(const uint8_t* storage)
{
    Line line;
    const uint64_t at = m_copied.size();
    std::memcpy(line.head, &at, sizeof at);
    m_copied.insert(m_copied.end(), storage, storage + StorageBytes(storage));
    Append(line);
}

size_t TTextSnapshot::StorageOf(const Line& line, uint8_t* out) const
{
    if (!line.rest) {
        uint64_t at = 0;
        std::memcpy(&at, line.head, sizeof at);
        const size_t bytes = StorageBytes(m_copied.data() + at);
        std::memcpy(out, m_copied.data() + at, bytes);
        return bytes;
    }
    const size_t bytes = StorageBytes(line.head);
    std::memcpy(out, line.head, std::min(bytes, HeadBytes));
    if (bytes > HeadBytes)
        std::memcpy(out + HeadBytes, line.rest, bytes - HeadBytes);
    return bytes;
}

qint64 TTextSnapshot::Size() const
{
    alignas(char16_t) uint8_t storage[MaxStorage];
    qint64 size = m_lineCount == 0 ? 0 : qint64(m_lineCount) - 1;
    for (size_t i = 0; i < m_lineCount; ++i) {
        StorageOf(m_lines[i], storage);
        size += Utf8Size(storage);
    }
    return size;
}

bool TTextSnapshot::Write(const Piece& write) const
{
    alignas(char16_t) uint8_t storage[MaxStorage];
    std::vector<char> piece(size_t(PieceBytes) + 1 + MaxUtf8Line);
    char* const start = piece.data();
    char* at = start;
    for (size_t i = 0; i < m_lineCount; ++i) {
        if (i > 0)
            *at++ = '\n';
        StorageOf(m_lines[i], storage);
        at = PutUtf8(storage, at);
        if (at - start >= PieceBytes) {
            if (!write(start, at - start))
                return false;
            at = start;
        }
    }
    return at == start || write(start, at - start);
}

} // namespace editor
