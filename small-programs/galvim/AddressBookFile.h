#pragma once
// The address book's records and `galvim.txt`.
//
// The file: the number of records on the first line, then four lines per record: the full
// name as it is, then the e-mail, the telephone and the additional information, each with
// four blanks in front. Lines end with CR LF.

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace galvim {

// Full name, e-mail, telephone, additional information: columns 1 to 4 of the grid.
using TRecord = std::array<QString, 4>;

// The record count is a signed 16-bit number in the program and in the files it wrote.
inline constexpr int MaxRecords = 32767;
// The lines of a file of MaxRecords records: the count and four lines a record. Lines after
// them are never looked at.
inline constexpr int MaxBookLines = 1 + 4 * MaxRecords;

// The count line by the suite's integer rule (blanks around it, a sign, "$" for
// hexadecimal). A line that is no number, or a count below 0 or above MaxRecords, says
// nothing about the size and counts as 0.
int RecordCount(const QString& countLine);

struct TAddressBook {
    QVector<TRecord> Records; // every record of the file, in order
    int Rows = 0;             // the grid's data rows: the count, or more when more records follow
};

// Reads the file's lines. Records are read to the end of the file, however many the count
// names, up to MaxRecords; a record cut short gets empty fields; from each of its last
// three lines the first four characters are dropped, whatever they are. Fewer records
// than counted leave empty rows.
TAddressBook ParseAddressBook(const QStringList& lines);

// The file's lines for the records in order (line breaks inside a field become blanks).
QStringList AddressBookLines(const QVector<TRecord>& records);

} // namespace galvim
