#pragma once
// The lines of a text: nodes in order, with number-to-node and node-to-number in
// logarithmic-or-better time.
//
// Nodes live in chunks of at most a thousand; each node knows its chunk and its slot, and
// each chunk its first line number (recomputed lazily after a change). So stepping to the
// next or previous line is O(1), and looking up a line by number or a node's number costs a
// search over the chunk table plus a slot. Nodes keep their identity for their whole life:
// the caret, the top line, the block ends and undo records may hold them.

#include "editor/core/LineText.h"

#include <memory>
#include <vector>

namespace editor {

class LineIndex;
class TEditorModel;
struct LineChunk;

class LineNode {
public:
    LineNode() = default;
    explicit LineNode(LineText text) : m_text(std::move(text)) {}
    LineNode(const LineNode&) = delete;
    LineNode& operator=(const LineNode&) = delete;

    // A node in an arena (which must outlive it), or on the heap without one. Nodes are
    // freed with Destroy, whatever their origin.
    static LineNode* Create(LineText text, TextArena* arena);
    static void Destroy(LineNode* node);

    // Whether the node is part of a text (not detached into an undo record).
    bool IsAttached() const { return m_chunk != nullptr; }
    // The stored text. For the caret line of an editor the current text is in its line
    // buffer: read lines through the editor's TextOf.
    const LineText& StoredText() const { return m_text; }

private:
    friend class LineIndex;
    friend class TEditorModel;
    LineChunk* m_chunk = nullptr;
    uint32_t m_slot = 0;
    uint8_t m_bookmark = 0; // bookmark number + 1; 0 = none
    bool m_inArena = false;
    LineText m_text;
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
    void EnsureStart(int chunkIndex) const;
    void RenumberSlots(LineChunk* chunk, int fromSlot);
    void RenumberChunks(int fromIndex);
    void Touch(int chunkIndex) const;
    void MergeSmall(int chunkIndex);

    std::vector<std::unique_ptr<LineChunk>> m_chunks;
    int m_count = 0;
    mutable int m_validStarts = 0; // chunks before this index know their first line number
};

} // namespace editor
