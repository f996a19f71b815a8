#include "small-programs/galvim/RecordList.h"

namespace galvim {

TRecordList::TRecordList(TAddressBook book) : m_book(std::make_shared<const TAddressBook>(std::move(book)))
{
    m_rows.resize(m_book->Rows(), emptyRecord);
    for (qsizetype record = 0; record < m_book->size(); ++record)
        m_rows[record] = record;
}

QString TRecordList::Field(qsizetype row, int field) const
{
    const qsizetype at = m_rows.at(row);
    if (at >= 0)
        return m_book->Field(at, field);
    return at <= ownRow ? m_own.at(ownRow - at)[field] : QString();
}

TRecord TRecordList::Record(qsizetype row) const
{
    const qsizetype at = m_rows.at(row);
    if (at >= 0)
        return m_book->Record(at);
    return at <= ownRow ? m_own.at(ownRow - at) : TRecord();
}

bool TRecordList::SetField(qsizetype row, int field, const QString& text)
{
    if (m_rows.at(row) == blankRow ? text.isEmpty() : Field(row, field) == text)
        return false;
    qsizetype& at = m_rows[row];
    if (at > ownRow) {
        m_own.append(Record(row));
        at = ownRow - (m_own.size() - 1);
    }
    m_own[ownRow - at][field] = text;
    return true;
}

void TRecordList::Insert(qsizetype row)
{
    m_rows.insert(row, emptyRecord);
}

void TRecordList::Remove(qsizetype row)
{
    m_rows.remove(row);
}

void TRecordList::Resize(qsizetype rows)
{
    m_rows.resize(rows, blankRow);
}

QVector<TRecord> TRecordList::Records() const
{
    QVector<TRecord> records;
    records.reserve(size());
    for (qsizetype row = 0; row < size(); ++row)
        if (m_rows.at(row) != blankRow)
            records.append(Record(row));
    return records;
}

bool operator==(const TRecordList& a, const TRecordList& b)
{
    if (a.size() != b.size())
        return false;
    const bool sameBook = a.m_book == b.m_book;
    for (qsizetype row = 0; row < a.size(); ++row) {
        const qsizetype x = a.m_rows.at(row);
        const qsizetype y = b.m_rows.at(row);
        // A record of one book, a blank row and an empty record are what they are; only the
        // rows that differ are read.
        if (x == y && (x == TRecordList::blankRow || x == TRecordList::emptyRecord || (x >= 0 && sameBook)))
            continue;
        if ((x == TRecordList::blankRow) != (y == TRecordList::blankRow) || a.Record(row) != b.Record(row))
            return false;
    }
    return true;
}

} // namespace galvim
