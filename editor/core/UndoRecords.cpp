/*
 * A deque of undo records, oldest at the front: Add trims from the front, TakeNewest hands a
 * record out unfreed, and every Remove or Clear passes the record to the free handler before its
 * unique_ptr destroys it.
 */
#include "editor/core/UndoRecords.h"

namespace editor {

void TUndoList::Add(std::unique_ptr<TUndoRecord> record, int limit)
{
    m_records.push_back(std::move(record));
    // A negative limit never trims; with limit 3, a fourth record drops the oldest.
    while (limit >= 0 && int(m_records.size()) > limit)
        RemoveOldest();
}

std::unique_ptr<TUndoRecord> TUndoList::TakeNewest()
{
    if (m_records.empty())
        return nullptr;
    std::unique_ptr<TUndoRecord> record = std::move(m_records.back());
    m_records.pop_back();
    return record;
}

void TUndoList::RemoveNewest()
{
    if (!m_records.empty())
        Free(TakeNewest());
}

void TUndoList::RemoveOldest()
{
    if (m_records.empty())
        return;
    std::unique_ptr<TUndoRecord> record = std::move(m_records.front());
    m_records.pop_front();
    Free(std::move(record));
}

void TUndoList::Clear()
{
    while (!m_records.empty())
        RemoveNewest();
}

void TUndoList::Free(std::unique_ptr<TUndoRecord> record)
{
    // Without a handler, the record is only destroyed.
    if (record && m_free)
        m_free(*record);
}

} // namespace editor
