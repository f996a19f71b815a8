/*
 * Builds and reads the compact line storage of LineText.h and the slab arena behind it. Each text
 * is one block laid out as length, kind byte, then characters; the kind byte's top bit marks arena
 * storage, which FreeStorage skips because the arena unmaps its slabs as a whole. The From
 * builders cut the text to 255 characters, return a text with no storage when nothing is left, and
 * pick the narrowest kind. With an arena, Allocate lays a LineNode in front of the text so that
 * LineNode::Create can take it over. Reading goes through LineView, which widens the one-byte
 * kinds back to UTF-16 a character at a time.
 */
#include "editor/core/LineText.h"

#include "editor/core/LineIndex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace editor {

namespace {

constexpr size_t SlabSize = 8 << 20;
constexpr size_t HugePage = 2 << 20;

// Lays out the block and fills its two header bytes; the caller writes the characters from p + 2.
// Example: three Latin-1 characters need 5 bytes, which is exactly what the heap gives; an arena
// gives 8 + max(5, 8) = 16 bytes, node included.
uint8_t* Allocate(int count, LineText::Kind kind, TextArena* arena)
{
    const size_t bytes = 2 + size_t(count) * (kind == LineText::Utf16 ? 2 : 1);
    uint8_t* p = nullptr;
    if (arena) {
        // The line's node goes in front, and the text keeps room enough for the node to hold
        // another text's address in its place.
        auto* at = static_cast<uint8_t*>(arena->Allocate(LineNode::InlineOffset + std::max(bytes, LineNode::InlineLeast),
                                                          alignof(LineNode)));
        p = LineNode::LayInFront(at);
    } else {
        p = static_cast<uint8_t*>(std::malloc(bytes));
        if (!p)
            throw std::bad_alloc();
    }
    p[0] = uint8_t(count);
    p[1] = uint8_t(kind | (arena ? 0x80 : 0));
    return p;
}

} // namespace

TextArena::~TextArena()
{
    for (const Slab& slab : m_slabs)
        munmap(slab.base, slab.size);
}

void* TextArena::Allocate(size_t bytes, size_t alignment)
{
    // Bumps through the newest slab only; alignment must be a power of two for the mask to round
    // up. When the request does not fit, a new slab is started and the rest of the old one stays
    // unused.
    if (!m_slabs.empty()) {
        Slab& slab = m_slabs.back();
        const size_t at = (slab.used + alignment - 1) & ~(alignment - 1);
        if (at + bytes <= slab.size) {
            slab.used = at + bytes;
            return slab.base + at;
        }
    }
    // Slabs on huge-page boundaries, so that the system may back them with huge pages: far
    // fewer page faults for a large file.
    const size_t size = std::max(SlabSize, (bytes + HugePage - 1) & ~(HugePage - 1));
    // One huge page more than needed is mapped so that a start on a huge-page boundary lies inside
    // it. Example: if mmap returns an address 1 MiB into a huge page, lead is 1 MiB and is
    // unmapped in front, and the other 1 MiB is unmapped behind; with lead 0 the whole extra huge
    // page goes at the back.
    void* raw = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    auto* base = static_cast<uint8_t*>(raw);
    const size_t lead = (HugePage - reinterpret_cast<uintptr_t>(base) % HugePage) % HugePage;
    if (lead)
        munmap(base, lead);
    munmap(base + lead + size, HugePage - lead);
    base += lead;
    madvise(base, size, MADV_HUGEPAGE);
    // The block is handed out from the aligned base, so used starts at bytes, and any smaller
    // power-of-two alignment is met.
    m_slabs.push_back({base, size, bytes});
    return base;
}

void TextArena::Trim()
{
    if (m_slabs.empty())
        return;
    Slab& slab = m_slabs.back();
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Only whole pages can be unmapped, so the used part is rounded up to the page size: with
    // 4096-byte pages and 10000 bytes used, 12288 bytes are kept.
    const size_t keep = (slab.used + page - 1) & ~(page - 1);
    if (keep < slab.size) {
        munmap(slab.base + keep, slab.size - keep);
        slab.size = keep;
    }
}

size_t TextArena::BytesReserved() const
{
    size_t total = 0;
    for (const Slab& slab : m_slabs)
        total += slab.size;
    return total;
}

LineText& LineText::operator=(LineText&& other) noexcept
{
    if (this != &other) {
        FreeStorage(m_p);
        m_p = other.m_p;
        other.m_p = nullptr;
    }
    return *this;
}

LineText::~LineText()
{
    FreeStorage(m_p);
}

void LineText::FreeStorage(uint8_t* p)
{
    if (p && !(p[1] & InArena))
        std::free(p);
}

LineText LineText::FromChars(const char16_t* chars, int count, TextArena* arena)
{
    LineText text;
    // Characters past 255 are dropped, since the length has one byte; a count of zero or less
    // yields a text with no storage.
    count = std::min(count, 255);
    if (count <= 0)
        return text;
    bool latin1 = true;
    bool cyrillic = true;
    // One pass decides the kind. It is Latin-1 if nothing exceeds U+00FF, Cyrillic if every
    // non-ASCII character lies in U+0400..U+047F, and two bytes each otherwise. Pure ASCII is
    // tested as Latin-1 first, so it comes out Latin-1.
    for (int i = 0; i < count; ++i) {
        const char16_t c = chars[i];
        if (c > 0xFF)
            latin1 = false;
        if (c >= 0x80 && (c < 0x0400 || c > 0x047F))
            cyrillic = false;
    }
    const Kind kind = latin1 ? Latin1 : cyrillic ? Cyrillic : Utf16;
    text.m_p = Allocate(count, kind, arena);
    uint8_t* out = text.m_p + 2;
    switch (kind) {
    case Latin1:
        for (int i = 0; i < count; ++i)
            out[i] = uint8_t(chars[i]);
        break;
    case Cyrillic:
        for (int i = 0; i < count; ++i)
            out[i] = chars[i] < 0x80 ? uint8_t(chars[i]) : uint8_t(chars[i] - 0x0380);
        break;
    case Utf16:
        std::memcpy(out, chars, size_t(count) * 2);
        break;
    }
    return text;
}

LineText LineText::FromLatin1(const char* bytes, int count, TextArena* arena)
{
    LineText text;
    count = std::min(count, 255);
    if (count <= 0)
        return text;
    text.m_p = Allocate(count, Latin1, arena);
    std::memcpy(text.m_p + 2, bytes, size_t(count));
    return text;
}

LineText LineText::FromView(LineView view, TextArena* arena)
{
    // UTF-16 views are scanned again by FromChars, so they may come out in a one-byte kind.
    if (view.StorageKind() == Utf16)
        return FromChars(view.Wide(), view.Size(), arena);
    LineText text;
    const int count = std::min(view.Size(), 255);
    if (count <= 0)
        return text;
    const uint8_t* bytes = view.Bytes();
    // A Cyrillic view without a Cyrillic letter is plain ASCII.
    Kind kind = view.StorageKind();
    if (kind == Cyrillic && std::all_of(bytes, bytes + count, [](uint8_t b) { return b < 0x80; }))
        kind = Latin1;
    text.m_p = Allocate(count, kind, arena);
    std::memcpy(text.m_p + 2, bytes, size_t(count));
    return text;
}

LineText LineText::Clone() const
{
    return CopyOf(m_p);
}

LineText LineText::CopyOf(const uint8_t* p)
{
    LineText copy;
    if (p) {
        const Kind kind = Kind(p[1] & KindMask);
        // The copy goes to the heap whatever the source's origin, and the mask drops the arena
        // bit, so the copy is freed on its own and may outlive the arena.
        copy.m_p = Allocate(p[0], kind, nullptr);
        std::memcpy(copy.m_p + 2, p + 2, size_t(p[0]) * (kind == Utf16 ? 2 : 1));
    }
    return copy;
}

char16_t LineText::At(int index) const
{
    return View().At(index);
}

LineView LineText::View() const
{
    return ViewOf(m_p);
}

LineView LineText::ViewOf(const uint8_t* p)
{
    if (!p)
        return LineView();
    const Kind kind = Kind(p[1] & KindMask);
    if (kind == Utf16)
        return LineView(reinterpret_cast<const char16_t*>(p + 2), p[0]);
    return LineView(p + 2, p[0], kind);
}

QString LineText::ToString() const
{
    return View().ToString();
}

int LineText::HeapBytes() const
{
    // Two header bytes plus the characters: ten characters of the Cyrillic kind give 12.
    return m_p ? 2 + m_p[0] * (StorageKind() == Utf16 ? 2 : 1) : 0;
}

void LineView::CopyTo(char16_t* out) const
{
    // out must have room for Size characters; nothing is written after them.
    switch (m_kind) {
    case LineText::Latin1:
        for (int i = 0; i < m_size; ++i)
            out[i] = m_bytes[i];
        break;
    case LineText::Cyrillic:
        for (int i = 0; i < m_size; ++i)
            out[i] = m_bytes[i] < 0x80 ? m_bytes[i] : char16_t(0x0380 + m_bytes[i]);
        break;
    case LineText::Utf16:
        std::memcpy(out, m_wide, size_t(m_size) * 2);
        break;
    }
}

QString LineView::ToString() const
{
    // Latin-1 converts in one call; the other kinds are widened into an uninitialized string of
    // the right size.
    if (m_kind == LineText::Latin1)
        return QString::fromLatin1(reinterpret_cast<const char*>(m_bytes), m_size);
    QString s(m_size, Qt::Uninitialized);
    CopyTo(reinterpret_cast<char16_t*>(s.data()));
    return s;
}

QString LineView::Mid(int index, int count) const
{
    // Arguments out of range are clamped, not rejected: on five characters Mid(3, 100) gives two
    // characters and Mid(-1, 2) the first two.
    index = std::clamp(index, 0, m_size);
    count = std::clamp(count, 0, m_size - index);
    QString s(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        s[i] = QChar(At(index + i));
    return s;
}

int LineView::TrimmedSize() const
{
    int n = m_size;
    // Only U+0020 counts as a trailing blank; tabs stay.
    while (n > 0 && At(n - 1) == u' ')
        --n;
    return n;
}

} // namespace editor
