/*
 * Keeps the text's lines in order as a table of chunks, each chunk a vector of node pointers, so a
 * line is found by number and ranges are relinked in bulk. Each node records its chunk's number
 * plus one and its slot in that chunk; ChunkOf resolves this through m_byNumber, and a node
 * holding 0 belongs to no index. Line numbers come from each chunk's start, computed lazily up to
 * m_validStarts, so any change to a chunk's size or position must Touch the starts from that chunk
 * on. Inserting re-lays an overfull chunk into pieces of SplitSize, while removing drops emptied
 * chunks and merges small neighbours.
 */
#include "editor/core/LineIndex.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <new>

namespace editor {

// Destroying a chunk hands its number back to the index for reuse, so chunks must be destroyed
// before m_byNumber is cleared.
struct LineChunk {
    explicit LineChunk(LineIndex* index, uint32_t n) : owner(index), number(n) {}
    LineChunk(const LineChunk&) = delete;
    LineChunk& operator=(const LineChunk&) = delete;
    ~LineChunk() { owner->ReleaseChunkNumber(number); }

    std::vector<LineNode*> nodes;
    LineIndex* owner;
    uint32_t number; // the index's name for it, as its nodes hold it
    int index = 0;   // position in the chunk table
    int start = 0;   // lines in front of this chunk (valid below m_validStarts)
};

namespace {
// A chunk never holds more than MaxChunk nodes. Re-laid nodes go in pieces of SplitSize, and a
// chunk below MinChunk is merged with a neighbour when the two fit together.
constexpr size_t MaxChunk = 1024;
constexpr size_t SplitSize = 512;
constexpr size_t MinChunk = 128;
static_assert(MaxChunk <= 1u << 16, "a node keeps its slot in 16 bits");
} // namespace

LineNode::~LineNode()
{
    static_assert(offsetof(LineNode, m_store) == InlineOffset && sizeof(LineNode) == InlineOffset + InlineLeast);
    // Text kept behind the node, rather than in its inline store, has storage of its own to free.
    if (!(m_flags & Inline))
        LineText::FreeStorage(Address());
}


LineNode* LineNode::Create(LineText text, TextArena* arena)
{
    // A text allocated in an arena, with room for its node in front of it, becomes that node in
    // place. Its pointer is taken so the text no longer owns the memory.
    if (text.m_p && (text.m_p[1] & LineText::InArena)) {
        // Its node lies in front of it from the start.
        auto* node = std::launder(reinterpret_cast<LineNode*>(text.m_p - InlineOffset));
        text.m_p = nullptr;
        return node;
    }
    if (!arena)
        return new LineNode(std::move(text));
    // Arena nodes are flagged so that Destroy runs only the destructor and leaves the memory to
    // the arena.
    auto* node = new (arena->Allocate(sizeof(LineNode), alignof(LineNode))) LineNode(std::move(text));
    node->m_flags |= InArena;
    return node;
}

void LineNode::Destroy(LineNode* node)
{
    if (!node)
        return;
    if (node->m_flags & InArena)
        node->~LineNode();
    else
        delete node;
}

void LineNode::SetText(LineText text)
{
    if (!(m_flags & Inline))
        LineText::FreeStorage(Address());
    // A text behind the node leaves room enough for the address of another.
    m_flags &= uint8_t(~Inline);
    SetAddress(text.m_p);
    text.m_p = nullptr;
}

LineText LineNode::ExchangeText(LineText text)
{
    LineText old;
    // An inline text lives in the node's own store, which SetText reuses, so it is copied out. A
    // text stored elsewhere is handed over instead, and the address is cleared so SetText does not
    // free it.
    if (m_flags & Inline) {
        old = CopyText();
    } else {
        old.m_p = Address();
        SetAddress(nullptr);
    }
    SetText(std::move(text));
    return old;
}

LineChain& LineChain::operator=(LineChain&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_nodes = std::move(other.m_nodes);
        other.m_nodes.clear();
    }
    return *this;
}

std::vector<LineNode*> LineChain::Release()
{
    // The caller takes over the nodes, and the chain is left empty.
    std::vector<LineNode*> nodes;
    nodes.swap(m_nodes);
    return nodes;
}

void LineChain::Clear()
{
    for (LineNode* node : m_nodes)
        LineNode::Destroy(node);
    m_nodes.clear();
}

LineIndex::LineIndex() = default;

std::unique_ptr<LineChunk> LineIndex::NewChunk()
{
    uint32_t number;
    // A freed number is reused before the table grows; setting the chunk's index is left to the
    // caller.
    if (!m_freeNumbers.empty()) {
        number = m_freeNumbers.back();
        m_freeNumbers.pop_back();
    } else {
        number = uint32_t(m_byNumber.size());
        m_byNumber.push_back(nullptr);
    }
    auto chunk = std::make_unique<LineChunk>(this, number);
    m_byNumber[number] = chunk.get();
    return chunk;
}

void LineIndex::ReleaseChunkNumber(uint32_t number)
{
    m_byNumber[number] = nullptr;
    m_freeNumbers.push_back(number);
}

LineChunk* LineIndex::ChunkOf(const LineNode* node) const
{
    // A node names its chunk by number, which only this index can resolve: it is one of
    // ours only if that chunk holds it in its slot.
    if (!node || node->m_chunk == 0 || node->m_chunk > m_byNumber.size())
        return nullptr;
    // m_chunk holds the number plus one, so a value of 3 looks up m_byNumber[2].
    LineChunk* chunk = m_byNumber[node->m_chunk - 1];
    return chunk && node->m_slot < chunk->nodes.size() && chunk->nodes[node->m_slot] == node ? chunk : nullptr;
}

LineIndex::~LineIndex()
{
    Clear();
}

LineNode* LineIndex::First() const
{
    // Relies on every chunk being non-empty, which Remove keeps true by dropping emptied chunks.
    return m_chunks.empty() ? nullptr : m_chunks.front()->nodes.front();
}

LineNode* LineIndex::Last() const
{
    return m_chunks.empty() ? nullptr : m_chunks.back()->nodes.back();
}

bool LineIndex::Contains(const LineNode* node) const
{
    return ChunkOf(node) != nullptr;
}

LineNode* LineIndex::Next(const LineNode* node) const
{
    const LineChunk* chunk = ChunkOf(node);
    if (!chunk)
        return nullptr;
    // From the last slot of a chunk the next line is the following chunk's first node; after the
    // last line the result is null.
    if (size_t(node->m_slot) + 1 < chunk->nodes.size())
        return chunk->nodes[node->m_slot + 1];
    if (size_t(chunk->index) + 1 < m_chunks.size())
        return m_chunks[size_t(chunk->index) + 1]->nodes.front();
    return nullptr;
}

void LineIndex::ForEach(void (*visit)(const LineNode* node, void* context), void* context) const
{
    for (const std::unique_ptr<LineChunk>& chunk : m_chunks)
        for (const LineNode* node : chunk->nodes)
            visit(node, context);
}

LineNode* LineIndex::Prev(const LineNode* node) const
{
    const LineChunk* chunk = ChunkOf(node);
    if (!chunk)
        return nullptr;
    if (node->m_slot > 0)
        return chunk->nodes[node->m_slot - 1];
    if (chunk->index > 0)
        return m_chunks[size_t(chunk->index) - 1]->nodes.back();
    return nullptr;
}

void LineIndex::EnsureStart(int chunkIndex) const
{
    // Extends the valid prefix one chunk at a time: chunks of 512 and 600 lines put the third
    // chunk's start at 1112.
    while (m_validStarts <= chunkIndex) {
        const int i = m_validStarts;
        m_chunks[size_t(i)]->start = i == 0 ? 0 : m_chunks[size_t(i) - 1]->start + int(m_chunks[size_t(i) - 1]->nodes.size());
        ++m_validStarts;
    }
}

LineNode* LineIndex::At(int number) const
{
    if (number < 1 || number > m_count)
        return nullptr;
    // Near either end the answer is at hand without the chunk table.
    if (number <= int(m_chunks.front()->nodes.size()))
        return m_chunks.front()->nodes[size_t(number) - 1];
    const int fromEnd = m_count - number;
    if (fromEnd < int(m_chunks.back()->nodes.size()))
        return m_chunks.back()->nodes[m_chunks.back()->nodes.size() - 1 - size_t(fromEnd)];
    // Otherwise every start is made valid, and upper_bound finds the first chunk starting after
    // number - 1; the chunk before that one holds the line.
    EnsureStart(int(m_chunks.size()) - 1);
    auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), number - 1,
                               [](int n, const std::unique_ptr<LineChunk>& c) { return n < c->start; });
    const LineChunk* chunk = (it - 1)->get();
    return chunk->nodes[size_t(number - 1 - chunk->start)];
}

int LineIndex::NumberOf(const LineNode* node) const
{
    const LineChunk* chunk = ChunkOf(node);
    if (!chunk)
        return 0;
    // Only the starts up to this chunk are computed; a foreign or null node gives 0.
    EnsureStart(chunk->index);
    return chunk->start + int(node->m_slot) + 1;
}

void LineIndex::Touch(int chunkIndex) const
{
    // Starts from chunkIndex on become stale; a negative index is taken as 0.
    m_validStarts = std::min(m_validStarts, std::max(chunkIndex, 0));
}

void LineIndex::RenumberSlots(LineChunk* chunk, int fromSlot)
{
    // Must follow any shift inside a chunk, since Next, Prev and ChunkOf trust m_slot.
    for (size_t i = size_t(fromSlot); i < chunk->nodes.size(); ++i) {
        chunk->nodes[i]->m_chunk = chunk->number + 1;
        chunk->nodes[i]->m_slot = uint16_t(i);
    }
}

void LineIndex::RenumberChunks(int fromIndex)
{
    for (size_t i = size_t(fromIndex); i < m_chunks.size(); ++i)
        m_chunks[i]->index = int(i);
    Touch(fromIndex);
}

void LineIndex::InsertAfter(LineNode* after, LineNode* node)
{
    LineChain chain;
    chain.Append(node);
    InsertAfter(after, std::move(chain));
}

void LineIndex::InsertAfter(LineNode* after, LineChain&& chain)
{
    assert(!after || Contains(after));
    std::vector<LineNode*> nodes = chain.Release();
    if (nodes.empty())
        return;
    m_count += int(nodes.size());

    if (m_chunks.empty()) {
        m_chunks.push_back(NewChunk());
        m_validStarts = 0;
    }
    int ci = 0;
    size_t slot = 0;
    if (after) {
        ci = ChunkOf(after)->index;
        slot = after->m_slot + 1;
    }
    LineChunk* chunk = m_chunks[size_t(ci)].get();
    // This chunk's own start is unchanged, but every later start moves by the inserted count.
    Touch(ci + 1);

    if (chunk->nodes.size() + nodes.size() <= MaxChunk) {
        chunk->nodes.insert(chunk->nodes.begin() + std::ptrdiff_t(slot), nodes.begin(), nodes.end());
        RenumberSlots(chunk, int(slot));
        return;
    }

    // Lay the chunk's head, the new nodes and the chunk's tail out again in chunks of
    // SplitSize; the first keeps the old chunk object.
    std::vector<LineNode*> all;
    all.reserve(chunk->nodes.size() + nodes.size());
    all.insert(all.end(), chunk->nodes.begin(), chunk->nodes.begin() + std::ptrdiff_t(slot));
    all.insert(all.end(), nodes.begin(), nodes.end());
    all.insert(all.end(), chunk->nodes.begin() + std::ptrdiff_t(slot), chunk->nodes.end());
    std::vector<std::unique_ptr<LineChunk>> added;
    size_t pos = 0;
    chunk->nodes.assign(all.begin(), all.begin() + std::ptrdiff_t(std::min(SplitSize, all.size())));
    pos = chunk->nodes.size();
    while (pos < all.size()) {
        // For example, a chunk of 1000 taking 100 more becomes pieces of 512 and 588, since 1100 -
        // 512 - 512 = 76 is under MinChunk. No piece can exceed SplitSize + MinChunk - 1.
        size_t n = std::min(SplitSize, all.size() - pos);
        // A short remainder joins the piece before it.
        if (all.size() - pos - n < MinChunk)
            n = all.size() - pos;
        auto next = NewChunk();
        next->nodes.assign(all.begin() + std::ptrdiff_t(pos), all.begin() + std::ptrdiff_t(pos + n));
        pos += n;
        added.push_back(std::move(next));
    }
    // Slots in front of the insert point kept their positions, so only the rest of the first chunk
    // is renumbered.
    RenumberSlots(chunk, int(slot));
    for (auto& c : added)
        RenumberSlots(c.get(), 0);
    m_chunks.insert(m_chunks.begin() + ci + 1, std::make_move_iterator(added.begin()),
                    std::make_move_iterator(added.end()));
    RenumberChunks(ci + 1);
}

LineChain LineIndex::Remove(LineNode* first, LineNode* last)
{
    assert(Contains(first) && Contains(last) && NumberOf(first) <= NumberOf(last));
    const int ci = ChunkOf(first)->index;
    const int cj = ChunkOf(last)->index;
    const size_t si = first->m_slot;
    const size_t sj = last->m_slot;
    std::vector<LineNode*> removed;

    LineChunk* a = m_chunks[size_t(ci)].get();
    if (ci == cj) {
        removed.assign(a->nodes.begin() + std::ptrdiff_t(si), a->nodes.begin() + std::ptrdiff_t(sj + 1));
        a->nodes.erase(a->nodes.begin() + std::ptrdiff_t(si), a->nodes.begin() + std::ptrdiff_t(sj + 1));
        RenumberSlots(a, int(si));
    } else {
        LineChunk* b = m_chunks[size_t(cj)].get();
        size_t total = a->nodes.size() - si + sj + 1;
        for (int k = ci + 1; k < cj; ++k)
            total += m_chunks[size_t(k)]->nodes.size();
        removed.reserve(total);
        removed.insert(removed.end(), a->nodes.begin() + std::ptrdiff_t(si), a->nodes.end());
        a->nodes.erase(a->nodes.begin() + std::ptrdiff_t(si), a->nodes.end());
        for (int k = ci + 1; k < cj; ++k) {
            auto& nodes = m_chunks[size_t(k)]->nodes;
            removed.insert(removed.end(), nodes.begin(), nodes.end());
            nodes.clear();
        }
        removed.insert(removed.end(), b->nodes.begin(), b->nodes.begin() + std::ptrdiff_t(sj + 1));
        b->nodes.erase(b->nodes.begin(), b->nodes.begin() + std::ptrdiff_t(sj + 1));
        RenumberSlots(b, 0);
    }
    for (LineNode* node : removed) {
        // Removed nodes lose their chunk number so that ChunkOf no longer claims them; the
        // returned chain holds them.
        node->m_chunk = 0;
        node->m_slot = 0;
    }
    m_count -= int(removed.size());

    // Drop emptied chunks, then let small neighbours join.
    const size_t before = m_chunks.size();
    // Only chunks the range touched can have emptied. Erasing one destroys it and frees its
    // number.
    m_chunks.erase(std::remove_if(m_chunks.begin() + ci, m_chunks.begin() + cj + 1,
                                  [](const std::unique_ptr<LineChunk>& c) { return c->nodes.empty(); }),
                   m_chunks.begin() + cj + 1);
    if (m_chunks.size() != before)
        RenumberChunks(ci);
    Touch(ci);
    // The chunk now at ci and the pair in front of it are checked for merging, since a and b may
    // have shrunk below MinChunk.
    const int around = std::min(ci, int(m_chunks.size()) - 1);
    if (around >= 0) {
        MergeSmall(around);
        if (around > 0)
            MergeSmall(around - 1);
    }
    return LineChain(std::move(removed));
}

void LineIndex::MergeSmall(int chunkIndex)
{
    if (chunkIndex < 0 || size_t(chunkIndex) + 1 >= m_chunks.size())
        return;
    LineChunk* a = m_chunks[size_t(chunkIndex)].get();
    LineChunk* b = m_chunks[size_t(chunkIndex) + 1].get();
    // Merges only when one of the two is below MinChunk and together they fit: 100 and 900 merge
    // into 1000, but 100 and 1000 stay apart.
    if ((a->nodes.size() >= MinChunk && b->nodes.size() >= MinChunk) || a->nodes.size() + b->nodes.size() > MaxChunk)
        return;
    const size_t from = a->nodes.size();
    a->nodes.insert(a->nodes.end(), b->nodes.begin(), b->nodes.end());
    RenumberSlots(a, int(from));
    m_chunks.erase(m_chunks.begin() + chunkIndex + 1);
    RenumberChunks(chunkIndex);
}

void LineIndex::Rebuild(const std::vector<LineNode*>& nodes)
{
    // Old nodes are detached, not destroyed. The given nodes, in order, become the whole table,
    // laid out as a split would: 1100 nodes give chunks of 512 and 588, and 300 give one chunk.
    for (auto& chunk : m_chunks)
        for (LineNode* node : chunk->nodes)
            node->m_chunk = 0;
    // The chunks go first because their destructors write their numbers into m_byNumber, which is
    // cleared only after them.
    m_chunks.clear();
    m_byNumber.clear();
    m_freeNumbers.clear();
    m_count = int(nodes.size());
    m_validStarts = 0;
    for (size_t pos = 0; pos < nodes.size();) {
        size_t n = std::min(SplitSize, nodes.size() - pos);
        if (nodes.size() - pos - n < MinChunk)
            n = nodes.size() - pos;
        auto chunk = NewChunk();
        chunk->index = int(m_chunks.size());
        chunk->nodes.assign(nodes.begin() + std::ptrdiff_t(pos), nodes.begin() + std::ptrdiff_t(pos + n));
        RenumberSlots(chunk.get(), 0);
        m_chunks.push_back(std::move(chunk));
        pos += n;
    }
}

void LineIndex::Clear()
{
    for (auto& chunk : m_chunks)
        for (LineNode* node : chunk->nodes)
            LineNode::Destroy(node);
    m_chunks.clear();
    m_byNumber.clear();
    m_freeNumbers.clear();
    m_count = 0;
    m_validStarts = 0;
}

bool LineIndex::CheckConsistency() const
{
    int count = 0;
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        const LineChunk* c = m_chunks[i].get();
        // Checks the invariants the other methods rely on: owner, index, a size from 1 to
        // MaxChunk, a registered number, contiguous starts, each node's chunk and slot, and the
        // total count.
        if (c->owner != this || c->index != int(i) || c->nodes.empty() || c->nodes.size() > MaxChunk
            || c->number >= m_byNumber.size() || m_byNumber[c->number] != c)
            return false;
        EnsureStart(int(i));
        if (c->start != count)
            return false;
        for (size_t s = 0; s < c->nodes.size(); ++s)
            if (c->nodes[s]->m_chunk != c->number + 1 || c->nodes[s]->m_slot != s)
                return false;
        count += int(c->nodes.size());
    }
    return count == m_count;
}

} // namespace editor
