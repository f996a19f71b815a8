#pragma once
// The address book's records and `galvim.txt`.
//
// The file: the number of records on the first line, then four lines per record: the full
// name as it is, then the e-mail, the telephone and the additional information, each with
// four blanks in front. Lines end with CR LF.

#include "platform/os/LargeMemory.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>
#include <vector>

namespace galvim {

// Full name, e-mail, telephone, additional information: columns 1 to 4 of the grid.
using TRecord = std::array<QString, 4>;

// The count line names at most this many rows, as many as the count of the older program
// (a signed 16-bit number) could. A book with more records is as long as its records.
inline constexpr int MaxCountedRows = 32767;

// The count line by the suite's integer rule (blanks around it, a sign, "$" for
// hexadecimal). A line that is no number, or a count below 0 or above MaxCountedRows, says
// nothing about the size and counts as 0.
int RecordCount(const QString& countLine);

// A book as its file holds it. The text is kept as it was read and where each record begins
// is noted; a field is decoded when it is asked for, so that a book of 100,000 records opens
// without a string made for each of its fields.
class TAddressBook {
public:
    TAddressBook() = default;
    // The text of the file (without a byte-order mark) and the encoding it is in. Records
    // are read to the end of the text, however many the count names; a record cut short
    // gets empty fields; from each of its last three lines the first four characters are
    // dropped, whatever they are.
    TAddressBook(os2::TFileBytes text, os2::TextEncoding encoding);
    TAddressBook(QByteArray text, os2::TextEncoding encoding);

    // The grid's data rows: the count, or more when more records follow. Fewer records than
    // counted leave empty rows.
    qsizetype Rows() const { return m_rows; }
    // The records the text holds.
    qsizetype size() const { return qsizetype(m_starts.size()); }
    // Field 0 to 3 of a record (0 to size() - 1).
    QString Field(qsizetype record, int field) const;
    TRecord Record(qsizetype record) const;
    // Every record, in order.
    QVector<TRecord> Records() const;
    // AppendRecordText for a record of the book. A line whose text is written as the bytes it
    // was read from is copied: a large book is saved without decoding it.
    void AppendRecordText(qsizetype record, os2::TextEncoding encoding, QByteArray* bytes, bool* lossless) const;
    // The bytes of the text the book was made of.
    qsizetype TextSize() const { return m_text.size(); }

private:
    void FindRecords();
    // The bytes of a field's line that hold its text, when they are whole characters; false
    // when the line is decoded whole and its first four characters dropped.
    bool FieldBytes(QByteArrayView line, int field, QByteArrayView* bytes) const;
    QString Decode(QByteArrayView line, int field) const;

    std::shared_ptr<const void> m_owner; // what holds the text
    QByteArrayView m_text;
    os2::TextEncoding m_encoding = os2::TextEncoding::Utf8;
    os2::LargeVector<qsizetype> m_starts; // where each record's first line begins
    qsizetype m_rows = 0;
};

// The file's lines for the records in order (line breaks inside a field become blanks).
QStringList AddressBookLines(const QVector<TRecord>& records);

// A record's four lines of the file, each followed by CR LF, appended to *bytes in an
// encoding; a character the encoding lacks becomes "?" and clears *lossless.
void AppendRecordText(const TRecord& record, os2::TextEncoding encoding, QByteArray* bytes, bool* lossless);

} // namespace galvim
