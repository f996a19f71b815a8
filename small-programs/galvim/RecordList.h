#pragma once
// The address book's records as its grid holds them. The rows read from galvim.txt stay the
// file's text (TAddressBook), decoded as they are shown, until one is changed; a row changed
// or added is the list's own. A copy costs little, and compares fast with the list it was
// taken from, so that the window keeps the records as last read or written and tells a
// change.

#include "small-programs/galvim/AddressBookFile.h"

#include "platform/os/FileStamp.h"
#include "platform/os/Os2Types.h"
#include "platform/os/TextFile.h"

#include <QVector>

#include <memory>

namespace galvim {

class TRecordList {
public:
    TRecordList() = default;
    // The book's rows: its records, then empty records up to its count.
    explicit TRecordList(TAddressBook book);

    qsizetype size() const { return m_asRead ? m_book->Rows() : m_rows.size(); }
    // Field 0 to 3 of a row (0 to size() - 1).
    QString Field(qsizetype row, int field) const;
    TRecord Record(qsizetype row) const;
    // False when the field held the text already: a row left as it was stays what it was.
    bool SetField(qsizetype row, int field, const QString& text);
    // An empty record before `row` (size(): at the end).
    void Insert(qsizetype row);
    void Remove(qsizetype row);
    // Adds blank rows at the end, or removes rows from there. A blank row is shown but holds
    // no record until a field is written to.
    void Resize(qsizetype rows);
    // The records in order; blank rows are left out.
    QVector<TRecord> Records() const;
    // The text of the file for Records() (AddressBookLines, each line followed by CR LF),
    // appended to *bytes in an encoding; a character the encoding lacks becomes "?" and
    // clears *lossless.
    void AppendFileText(os2::TextEncoding encoding, QByteArray* bytes, bool* lossless) const;

    // The same rows: the same records, and blank where the other is blank.
    friend bool operator==(const TRecordList& a, const TRecordList& b);

private:
    // A row: a record of the book (0 and up), a blank row, an empty record, or one of the
    // list's own (ownRow - i for m_own[i]).
    static constexpr qsizetype blankRow = -1;
    static constexpr qsizetype emptyRecord = -2;
    static constexpr qsizetype ownRow = -3;

    // What row `row` is.
    qsizetype At(qsizetype row) const;
    // The rows are listed one by one from their first change on.
    void ListRows();

    std::shared_ptr<const TAddressBook> m_book;
    // Until a row is changed, added or removed the rows are the book's, as it was read: its
    // records, then empty records up to its count. A book of many records is shown without
    // a list of them.
    bool m_asRead = false;
    QVector<qsizetype> m_rows;
    QVector<TRecord> m_own; // a removed row's stays here, unused
};

// Writes the records to a file as WriteTextLines writes their lines.
os2::APIRET WriteRecords(const QString& os2Path, const TRecordList& records, os2::TextEncoding* encoding,
                         os2::FileStamp* written = nullptr, const os2::ExpectedFile& expected = {});

} // namespace galvim
