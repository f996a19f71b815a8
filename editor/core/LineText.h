#pragma once
// The text of one line in compact storage.
//
// A line holds at most 255 characters. Most lines need one byte per character: Latin-1
// text, or ASCII with Cyrillic letters (U+0400..U+047F kept as one byte each); only lines
// with other characters take two bytes per character. One heap block per line: length,
// kind, characters.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace editor {

class LineNode;
class LineView;

// Memory for the lines of a whole file, taken in large slabs and given back all at once with
// the arena. Lines read in bulk live here; what editing makes later comes from the heap.
class TextArena {
public:
    TextArena() = default;
    ~TextArena();
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    void* Allocate(size_t bytes, size_t alignment);
    // Gives the unused end of the slab taken from now back to the system: for when nothing
    // more will be taken (a later Allocate starts a new slab).
    void Trim();
    size_t BytesReserved() const;

private:
    struct Slab {
        uint8_t* base;
        size_t size;
        size_t used;
    };
    std::vector<Slab> m_slabs;
};

class LineText {
public:
    enum Kind : uint8_t { Latin1 = 0, Cyrillic = 1, Utf16 = 2 };

    LineText() noexcept = default;
    LineText(LineText&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    LineText& operator=(LineText&& other) noexcept;
    LineText(const LineText&) = delete;
    LineText& operator=(const LineText&) = delete;
    ~LineText();

    // At most 255 characters are taken. With an arena the text lives there (and must not
    // outlive it), with the node of a line laid around it: LineNode::Create takes it over
    // without a copy.
    static LineText FromChars(const char16_t* chars, int count, TextArena* arena = nullptr);
    static LineText FromString(QStringView text) { return FromChars(text.utf16(), int(text.size())); }
    // Bytes taken as Latin-1 characters.
    static LineText FromLatin1(const char* bytes, int count, TextArena* arena = nullptr);
    // The characters a view shows, stored as compactly as they allow.
    static LineText FromView(LineView view, TextArena* arena = nullptr);

    LineText Clone() const;
    int Size() const { return m_p ? m_p[0] : 0; }
    bool IsEmpty() const { return m_p == nullptr; }
    Kind StorageKind() const { return m_p ? Kind(m_p[1] & KindMask) : Latin1; }
    char16_t At(int index) const; // 0-based
    LineView View() const;
    QString ToString() const;
    // Heap bytes of this line.
    int HeapBytes() const;

private:
    friend class LineNode;
    friend class TTextSnapshot;
    static constexpr uint8_t KindMask = 0x7F;
    static constexpr uint8_t InArena = 0x80; // in the kind byte: not freed on its own

    static LineView ViewOf(const uint8_t* p);
    // Frees storage of the heap; nothing for null and for storage in an arena.
    static void FreeStorage(uint8_t* p);
    // A heap copy of stored characters.
    static LineText CopyOf(const uint8_t* p);

    uint8_t* m_p = nullptr; // [length][kind][characters]
};

// A read-only look at a line's characters, either in a line's storage or in plain UTF-16.
class LineView {
public:
    LineView() = default;
    LineView(const char16_t* chars, int size) : m_wide(chars), m_size(size), m_kind(LineText::Utf16) {}
    LineView(const uint8_t* bytes, int size, LineText::Kind kind) : m_bytes(bytes), m_size(size), m_kind(kind) {}

    int Size() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }
    char16_t At(int index) const // 0-based
    {
        switch (m_kind) {
        case LineText::Latin1: return m_bytes[index];
        case LineText::Cyrillic: return m_bytes[index] < 0x80 ? m_bytes[index] : char16_t(0x0380 + m_bytes[index]);
        default: return m_wide[index];
        }
    }
    // The character in a column from 1, a blank past the end.
    char16_t Column(int column) const { return column >= 1 && column <= m_size ? At(column - 1) : u' '; }
    void CopyTo(char16_t* out) const;
    QString ToString() const;
    QString Mid(int index, int count) const;
    // The length without trailing blanks.
    int TrimmedSize() const;
    // A part of the view; the characters stay where they are.
    LineView Sub(int index, int count) const
    {
        return m_kind == LineText::Utf16 ? LineView(m_wide + index, count) : LineView(m_bytes + index, count, m_kind);
    }
    LineText::Kind StorageKind() const { return m_kind; }
    // The stored bytes of a Latin-1 or Cyrillic view, the characters of a UTF-16 one.
    const uint8_t* Bytes() const { return m_bytes; }
    const char16_t* Wide() const { return m_wide; }

private:
    const uint8_t* m_bytes = nullptr;
    const char16_t* m_wide = nullptr;
    int m_size = 0;
    LineText::Kind m_kind = LineText::Latin1;
};

// A character outside the Basic Multilingual Plane (an emoji, say) takes two columns, its two
// halves. Whether `column` (from 1) holds the first half, and whether it holds the second: a
// caret there would split the character.
inline bool PairStartsAt(LineView line, int column)
{
    return column >= 1 && column < line.Size() && QChar::isHighSurrogate(line.At(column - 1))
        && QChar::isLowSurrogate(line.At(column));
}
inline bool InsidePair(LineView line, int column)
{
    return PairStartsAt(line, column - 1);
}

} // namespace editor
