#pragma once
// Undo records and the two record lists of an editor window.

#include "editor/core/EditorTypes.h"
#include "editor/core/LineIndex.h"
#include "editor/core/LongLines.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace editor {

// What a record keeps besides the caret and the block.
enum TUndoKind : uint8_t {
    ukCaret = 0,      // nothing more
    ukLines = 1,      // a run of lines (Saved) in place of those between LineBefore and LineAfter
    ukLineTexts = 2,  // single lines' texts (Texts), each in place of its line's present text
    ukJoinLines = 3,  // lines broken into pieces (Breaks): restoring joins them again
    ukBreakLines = 4, // lines to break into pieces again (Breaks)
};

// A line's text, by the line's number.
struct TSavedText {
    int Line = 0;
    LineText Text;
};

struct TUndoRecord {
    uint8_t Kind = ukCaret;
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
    std::vector<TSavedText> Texts; // ukLineTexts, in the order of their lines
    TLineBreaks Breaks;            // ukJoinLines and ukBreakLines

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
