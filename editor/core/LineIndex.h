#pragma once
// The lines of a text: nodes in order, with number-to-node and node-to-number in
// logarithmic-or-better time.
//
// Nodes live in chunks of at most a thousand; each node knows its chunk (by a number the
// index gives it) and its slot, and each chunk its first line number (recomputed lazily
// after a change). So stepping to the next or previous line is O(1), and looking up a line by
// number or a node's number costs a search over the chunk table plus a slot. Nodes keep their
// identity for their whole life: the caret, the top line, the block ends and undo records may
// hold them.

#include "editor/core/LineText.h"

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace editor {

class LineIndex;
class TEditorModel;
struct LineChunk;

// A line: eight bytes of its own, then its text. A line read in bulk has its text right
// behind it in the arena; any other line, and one given another text since, holds the
// address of its text in that place.
class LineNode {
public:
    LineNode() : m_flags(0) { SetAddress(nullptr); }
    explicit LineNode(LineText text) : LineNode() { SetText(std::move(text)); }
    LineNode(const LineNode&) = delete;
    LineNode& operator=(const LineNode&) = delete;
    ~LineNode();

    // A node for a text. A text taken from an arena already has its node in front of it,
    // which is taken as it stands; other texts get a node in the arena (which must outlive
    // it), or on the heap without one. Nodes are freed with Destroy, whatever their origin.
    static LineNode* Create(LineText text, TextArena* arena);
    static void Destroy(LineNode* node);

    // Whether the node is part of a text (not detached into an undo record).
    bool IsAttached() const { return m_chunk != 0; }
    // The stored text. For the caret line of an editor the current text is in its line
    // buffer: read lines through the editor's TextOf.
    LineView StoredText() const { return LineText::ViewOf(Storage()); }

    // Where a text in an arena starts behind its node, and how many bytes it has there at
    // least.
    static constexpr size_t InlineOffset = 8;
    static constexpr size_t InlineLeast = sizeof(uint8_t*);
    // Begins the life of a node at `at` in an arena; the text's storage, behind it.
    static uint8_t* LayInFront(uint8_t* at)
    {
        new (at) LineNode(InFront{});
        return at + InlineOffset;
    }

private:
    friend class LineIndex;
    friend class TEditorModel;
    friend class TTextSnapshot;
    // AsRead: the model notes what the line was in its file (LinesAsRead.h).
    enum Flag : uint8_t { InArena = 1, Inline = 2, AsRead = 4 };
    struct InFront {};
    explicit LineNode(InFront) : m_flags(InArena | Inline) {}

    const uint8_t* Storage() const
    {
        return (m_flags & Inline) ? m_store : Address();
    }
    uint8_t* Address() const
    {
        uint8_t* p;
        std::memcpy(&p, m_store, sizeof p);
        return p;
    }
    // The one write into a text behind the node once it is laid: the address of another text,
    // over the text's first InlineLeast bytes.
    void SetAddress(uint8_t* p)
    {
        static_assert(sizeof p == InlineLeast);
        std::memcpy(m_store, &p, sizeof p);
    }
    // For a reader on another thread, of a line read in bulk and not changed since: the text's
    // first bytes, copied now (the node writes another text's address over them when the line
    // changes), and where the rest lies, which nothing writes again: an arena hands out each of
    // its bytes once and gives its memory back only when it goes itself. Nullptr for any other
    // line.
    const uint8_t* TextBehind(uint8_t (&head)[InlineLeast]) const
    {
        if (!(m_flags & Inline))
            return nullptr;
        std::memcpy(head, m_store, InlineLeast);
        return m_store + InlineLeast;
    }
    void SetText(LineText text);
    // The text, handed over; the node keeps `text` in its place.
    LineText ExchangeText(LineText text);
    LineText CopyText() const { return LineText::CopyOf(Storage()); }

    uint32_t m_chunk = 0; // the chunk's number in its index + 1; 0 = detached
    uint16_t m_slot = 0;
    uint8_t m_bookmark = 0; // bookmark number + 1; 0 = none
    uint8_t m_flags;
    // Inline: the text's storage, which goes on behind the node. Otherwise the address of
    // its storage (a LineText's, owned by the node), unaligned.
    uint8_t m_store[InlineLeast];
};

// Nodes that are not part of a text, in order; owned and freed with the chain.
class LineChain {
public:
    LineChain() = default;
    explicit LineChain(std::vector<LineNode*> nodes) : m_nodes(std::move(nodes)) {}
    LineChain(LineChain&& other) noexcept : m_nodes(std::move(other.m_nodes)) { other.m_nodes.clear(); }
    LineChain& operator=(LineChain&& other) noexcept;
    LineChain(const LineChain&) = delete;
    LineChain& operator=(const LineChain&) = delete;
    ~LineChain() { Clear(); }

    int Count() const { return int(m_nodes.size()); }
    bool IsEmpty() const { return m_nodes.empty(); }
    LineNode* First() const { return m_nodes.empty() ? nullptr : m_nodes.front(); }
    LineNode* Last() const { return m_nodes.empty() ? nullptr : m_nodes.back(); }
    LineNode* At(int index) const { return m_nodes[size_t(index)]; }
    const std::vector<LineNode*>& Nodes() const { return m_nodes; }
    void Append(LineNode* node) { m_nodes.push_back(node); }
    void Reserve(int count) { m_nodes.reserve(size_t(count)); }
    // Gives up ownership of the nodes.
    std::vector<LineNode*> Release();
    void Clear();

private:
    std::vector<LineNode*> m_nodes;
};

class LineIndex {
public:
    LineIndex();
    ~LineIndex();
    LineIndex(const LineIndex&) = delete;
    LineIndex& operator=(const LineIndex&) = delete;

    int Count() const { return m_count; }
    LineNode* First() const;
    LineNode* Last() const;
    LineNode* Next(const LineNode* node) const;
    LineNode* Prev(const LineNode* node) const;
    // The node of line `number` (from 1); nullptr outside 1..Count.
    LineNode* At(int number) const;
    // The number of a node of this index; 0 for nullptr and for nodes of no or another index.
    int NumberOf(const LineNode* node) const;
    // Calls `visit` with every node in order: a walk over the whole text, quicker than Next.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        using V = std::remove_reference_t<Visit>;
        ForEach([](const LineNode* node, void* v) { (*static_cast<V*>(v))(node); }, &visit);
    }
    void ForEach(void (*visit)(const LineNode* node, void* context), void* context) const;
    bool Contains(const LineNode* node) const;

    // Inserts after `after` (nullptr: in front of the first line); takes ownership.
    void InsertAfter(LineNode* after, LineNode* node);
    void InsertAfter(LineNode* after, LineChain&& chain);
    // Detaches the lines from `first` through `last` (first must not lie behind last).
    LineChain Remove(LineNode* first, LineNode* last);
    // Lays the lines out anew, in this order, in one pass: nodes of the index that are not
    // among them are left detached (their owner is the caller), new ones are taken over.
    void Rebuild(const std::vector<LineNode*>& nodes);
    // Frees every node.
    void Clear();

    // For tests: the chunk structure is sound.
    bool CheckConsistency() const;

private:
    friend struct LineChunk;
    // The chunk of a node of this index; nullptr for other nodes.
    LineChunk* ChunkOf(const LineNode* node) const;
    std::unique_ptr<LineChunk> NewChunk();
    void ReleaseChunkNumber(uint32_t number);
    void EnsureStart(int chunkIndex) const;
    void RenumberSlots(LineChunk* chunk, int fromSlot);
    void RenumberChunks(int fromIndex);
    void Touch(int chunkIndex) const;
    void MergeSmall(int chunkIndex);

    std::vector<LineChunk*> m_byNumber; // the chunks by their number, nullptr for free ones
    std::vector<uint32_t> m_freeNumbers;
    std::vector<std::unique_ptr<LineChunk>> m_chunks; // in order
    int m_count = 0;
    mutable int m_validStarts = 0; // chunks before this index know their first line number
};

} // namespace editor
