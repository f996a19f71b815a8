#pragma once
// Undo records and the two record lists of an editor window.

#include "editor/core/EditorTypes.h"
#include "editor/core/LineIndex.h"

#include <deque>
#include <functional>
#include <memory>

namespace editor {

struct TUndoRecord {
    uint8_t Kind = 0;  // 0: caret and block only; 1: also saved lines
    int Action = uaNone;
    bool WasModified = false;
    int BlockBeginLine = 0; // 0 = no block begin
    int BlockBeginColumn = 0;
    int BlockEndLine = 0;   // 0 = no block end
    int BlockEndColumn = 0;
    TTextPos CaretPos;
    int LineBefore = 0;     // the line in front of the saved range (0: it starts at line 1)
    int LineAfter = 0;      // the line behind the saved range after the change (0: to the end)
    LineChain Saved;        // the saved lines (SavedFirst .. SavedLast)

    int SavedCount() const { return Saved.Count(); }
    LineNode* SavedFirst() const { return Saved.First(); }
    LineNode* SavedLast() const { return Saved.Last(); }
};

// Records, oldest first. Removing a record frees it with its saved lines, through the
// owner's free handler.
class TUndoList {
public:
    using FreeHandler = std::function<void(TUndoRecord&)>;

    TUndoList() = default;
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;
    ~TUndoList() { Clear(); }

    void SetFreeHandler(FreeHandler handler) { m_free = std::move(handler); }

    int Count() const { return int(m_records.size()); }
    bool IsEmpty() const { return m_records.empty(); }
    TUndoRecord* Newest() const { return m_records.empty() ? nullptr : m_records.back().get(); }
    TUndoRecord* At(int index) const { return m_records[size_t(index)].get(); } // 0 = oldest

    // Appends; with a limit of 0 or more, the oldest records beyond it are removed.
    void Add(std::unique_ptr<TUndoRecord> record, int limit);
    // Takes the newest record out of the list without freeing it.
    std::unique_ptr<TUndoRecord> TakeNewest();
    // Removes and frees the newest, or the oldest, record.
    void RemoveNewest();
    void RemoveOldest();
    void Clear();

private:
    void Free(std::unique_ptr<TUndoRecord> record);

    std::deque<std::unique_ptr<TUndoRecord>> m_records;
    FreeHandler m_free;
};

} // namespace editor
