/*
 * Keeps a grid's rows as indices into a shared, read-only TAddressBook or into the list's own
 * records, so copies share the book. Until the first edit, insert, remove or resize, a list only
 * records that it is as read. ListRows then lists every row, and At maps a row to a book record, a
 * blank row, an empty record or an own record.
 */
#include "small-programs/galvim/RecordList.h"

#include "small-programs/galvim/ProgramFiles.h"

namespace galvim {

TRecordList::TRecordList(TAddressBook book)
    : m_book(std::make_shared<const TAddressBook>(std::move(book)))
    , m_asRead(true)
{
}

qsizetype TRecordList::At(qsizetype row) const
{
    if (!m_asRead)
        return m_rows.at(row);
    Q_ASSERT(row >= 0 && row < size());
    // While the list is as read, the rows after the book's records are empty records up to the
    // book's row count.
    return row < m_book->size() ? row : emptyRecord;
}

void TRecordList::ListRows()
{
    if (!m_asRead)
        return;
    m_rows.resize(m_book->Rows(), emptyRecord);
    for (qsizetype record = 0; record < m_book->size(); ++record)
        m_rows[record] = record;
    m_asRead = false;
}

QString TRecordList::Field(qsizetype row, int field) const
{
    const qsizetype at = At(row);
    if (at >= 0)
        return m_book->Field(at, field);
    // Own records are numbered downward from ownRow: -3 reads m_own[0] and -4 reads m_own[1]. A
    // blank row gives an empty text.
    return at <= ownRow ? m_own.at(ownRow - at)[field] : QString();
}

TRecord TRecordList::Record(qsizetype row) const
{
    const qsizetype at = At(row);
    if (at >= 0)
        return m_book->Record(at);
    return at <= ownRow ? m_own.at(ownRow - at) : TRecord();
}

bool TRecordList::SetField(qsizetype row, int field, const QString& text)
{
    // A blank row is unchanged by an empty text, and any other row by the text it already shows,
    // so nothing is listed or copied for it.
    if (At(row) == blankRow ? text.isEmpty() : Field(row, field) == text)
        return false;
    ListRows();
    qsizetype& at = m_rows[row];
    // A book record, empty record or blank row is first copied into m_own, and the row then points
    // at the copy. For example, with two own records, the copy becomes m_own[2] and the row
    // becomes -5.
    if (at > ownRow) {
        m_own.append(Record(row));
        at = ownRow - (m_own.size() - 1);
    }
    m_own[ownRow - at][field] = text;
    return true;
}

void TRecordList::Insert(qsizetype row)
{
    ListRows();
    m_rows.insert(row, emptyRecord);
}

void TRecordList::Remove(qsizetype row)
{
    ListRows();
    m_rows.remove(row);
}

void TRecordList::Resize(qsizetype rows)
{
    ListRows();
    m_rows.resize(rows, blankRow);
}

QVector<TRecord> TRecordList::Records() const
{
    QVector<TRecord> records;
    records.reserve(size());
    for (qsizetype row = 0; row < size(); ++row)
        if (At(row) != blankRow)
            records.append(Record(row));
    return records;
}

void TRecordList::AppendFileText(os2::TextEncoding encoding, QByteArray* bytes, bool* lossless) const
{
    qsizetype records = 0;
    // Blank rows are left out of the count written as the first line, just as they are left out of
    // the records that follow.
    for (qsizetype row = 0; row < size(); ++row)
        records += At(row) != blankRow;
    // The book's records take about the bytes they were read from.
    bytes->reserve(bytes->size() + (m_book ? m_book->TextSize() : 0) + 64 * m_own.size() + 16);
    *bytes += QByteArray::number(records) + "\r\n";
    for (qsizetype row = 0; row < size(); ++row) {
        const qsizetype at = At(row);
        if (at >= 0)
            m_book->AppendRecordText(at, encoding, bytes, lossless);
        else if (at == emptyRecord)
            bytes->append("\r\n    \r\n    \r\n    \r\n");
        else if (at <= ownRow)
            AppendRecordText(m_own.at(ownRow - at), encoding, bytes, lossless);
    }
}

os2::APIRET WriteRecords(const QString& os2Path, const TRecordList& records, os2::TextEncoding* encoding,
                         os2::FileStamp* written, const os2::ExpectedFile& expected)
{
    const auto text = [&records](os2::TextEncoding in, QByteArray* bytes, bool* lossless) {
        records.AppendFileText(in, bytes, lossless);
    };
    return WriteProgramText(os2Path, text, encoding, written, expected);
}

bool operator==(const TRecordList& a, const TRecordList& b)
{
    if (a.size() != b.size())
        return false;
    const bool sameBook = a.m_book == b.m_book;
    // Two lists that are both still as read from the same shared book hold the same rows, so no
    // row needs to be looked at.
    if (sameBook && a.m_asRead && b.m_asRead)
        return true;
    for (qsizetype row = 0; row < a.size(); ++row) {
        const qsizetype x = a.At(row);
        const qsizetype y = b.At(row);
        // A record of one book, a blank row and an empty record are what they are; only the
        // rows that differ are read.
        if (x == y && (x == TRecordList::blankRow || x == TRecordList::emptyRecord || (x >= 0 && sameBook)))
            continue;
        // Records are decoded and compared only here, where the quick test above could not decide.
        if ((x == TRecordList::blankRow) != (y == TRecordList::blankRow) || a.Record(row) != b.Record(row))
            return false;
    }
    return true;
}

} // namespace galvim
