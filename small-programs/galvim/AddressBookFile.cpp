/*
 * Reads and writes the address book's text. TAddressBook keeps the bytes of a file alive through a
 * shared owner. FindRecords indexes where each four-line record starts, once, and Field decodes a
 * line only when it is asked for. The output side works in three ways. AddressBookLines builds the
 * file's lines from records held as strings. The free AppendRecordText encodes a record's four
 * lines. The member AppendRecordText copies a stored line's bytes when the target encoding reads
 * them the same way, and decodes and re-encodes the line otherwise. Each constructor sets m_text
 * before FindRecords reads it.
 */
#include "small-programs/galvim/AddressBookFile.h"

#include "small-programs/galvim/ProgramFiles.h"

#include "platform/os/TextFile.h"
#include "settings/ConfigFormat.h"

#include <algorithm>

namespace galvim {

namespace {

// The blanks in front of fields 1 to 3; FieldBytes and Decode drop four characters to undo them.
const QString fieldIndent = QStringLiteral("    ");
// Every read of a line here uses these options, so FindRecords, Field and AppendRecordText split
// the text at the same places.
const os2::TextLineReader::Options lineEnds{.longLine = os2::TextLineReader::LongLine::Keep};

// A field's line in the file.
QString FieldLine(const QString& text, int field)
{
    // Field 0, the full name, starts its line; the other three follow fieldIndent.
    return field == 0 ? OneLine(text) : fieldIndent + OneLine(text);
}

// *lossless only ever goes from true to false: once one piece loses a character, later pieces
// cannot set it back, so the caller starts it at true.
void AppendEncoded(QStringView text, os2::TextEncoding encoding, QByteArray* bytes, bool* lossless)
{
    bool kept = true;
    *bytes += os2::EncodeText(text, encoding, &kept);
    *lossless = *lossless && kept;
}

// Only Ibm866 against the rest is told apart: any two encodings other than Ibm866 count as the
// same bytes here, and the caller checks UTF-8 validity on its own.
bool SameBytes(os2::TextEncoding a, os2::TextEncoding b)
{
    return (a == os2::TextEncoding::Ibm866) == (b == os2::TextEncoding::Ibm866);
}

} // namespace

int RecordCount(const QString& countLine)
{
    int32_t count = 0;
    // A line that does not parse, or a count out of range, gives 0, e.g. "-5" and "40000" both
    // count as 0.
    if (!qor::StrToIntQor(countLine, &count) || count < 0 || count > MaxCountedRows)
        return 0;
    return count;
}

TAddressBook::TAddressBook(os2::TFileBytes text, os2::TextEncoding encoding) : m_encoding(encoding)
{
    // The bytes move into the shared owner before the view is taken, so m_text points into memory
    // the owner keeps, not into the moved-from argument.
    auto owner = std::make_shared<const os2::TFileBytes>(std::move(text));
    m_text = owner->View();
    m_owner = std::move(owner);
    FindRecords();
}

TAddressBook::TAddressBook(QByteArray text, os2::TextEncoding encoding) : m_encoding(encoding)
{
    auto owner = std::make_shared<const QByteArray>(std::move(text));
    // As above: the view is taken of the owned array, which lives as long as m_owner.
    m_text = *owner;
    m_owner = std::move(owner);
    FindRecords();
}

void TAddressBook::FindRecords()
{
    const char* data = m_text.data();
    const qsizetype length = m_text.size();
    if (length == 0)
        return;
    qsizetype at = 0;
    // The first line is the count; at moves past it, to where the first record begins.
    const qsizetype countEnd = os2::TextLineReader::LineAt(data, length, 0, lineEnds, &at);
    const int counted = RecordCount(os2::DecodeTextAs(QByteArrayView(data, countEnd), m_encoding));
    // A record takes four bytes at least, and the index is made once: fresh memory is paid
    // for as it is touched, and a growing index would be copied, and paid for, again.
    m_starts.reserve(size_t((length - at) / 4 + 1));
    // Each record starts where the previous four lines ended, so a last record cut short still
    // gets a start: a count line and 9 more lines give 3 records, the last with one line.
    while (at < length) {
        m_starts.push_back(at);
        for (int line = 0; line < 4 && at < length; ++line)
            os2::TextLineReader::LineAt(data, length, at, lineEnds, &at);
    }
    // The grid shows the larger of the two: a count of 5 with 3 records gives 5 rows, and a count
    // of 0 (or one that did not parse) with 3 records gives 3.
    m_rows = std::max<qsizetype>(counted, size());
}

bool TAddressBook::FieldBytes(QByteArrayView line, int field, QByteArrayView* bytes) const
{
    *bytes = line;
    if (field == 0)
        return true;
    // The first four characters go, whatever they are: in the code page, and where they are
    // plain ASCII, those are the first four bytes.
    const QByteArrayView head = line.first(std::min<qsizetype>(4, line.size()));
    const bool ascii = std::all_of(head.begin(), head.end(), [](char c) { return uchar(c) < 0x80; });
    // In a multi-byte encoding, a head that is not plain ASCII does not say where the fourth
    // character ends, so the caller decodes the line whole instead. In Ibm866 every byte is one
    // character.
    if (!ascii && m_encoding != os2::TextEncoding::Ibm866)
        return false;
    *bytes = line.sliced(head.size());
    return true;
}

QString TAddressBook::Decode(QByteArrayView line, int field) const
{
    QByteArrayView bytes;
    if (FieldBytes(line, field, &bytes))
        return os2::DecodeTextAs(bytes, m_encoding);
    // The fallback drops four decoded characters, not four bytes.
    return os2::DecodeTextAs(line, m_encoding).mid(4);
}

// record must be in 0 to size() - 1, since m_starts is indexed without a check.
QString TAddressBook::Field(qsizetype record, int field) const
{
    const char* data = m_text.data();
    const qsizetype length = m_text.size();
    qsizetype at = m_starts[size_t(record)];
    // Skips the lines of the fields before the one asked for.
    for (int line = 0; line < field && at < length; ++line)
        os2::TextLineReader::LineAt(data, length, at, lineEnds, &at);
    if (at >= length)
        return QString(); // the record was cut short
    qsizetype next = 0;
    const qsizetype end = os2::TextLineReader::LineAt(data, length, at, lineEnds, &next);
    return Decode(QByteArrayView(data + at, end - at), field);
}

TRecord TAddressBook::Record(qsizetype record) const
{
    // Each of the four calls scans again from the record's start.
    return {Field(record, 0), Field(record, 1), Field(record, 2), Field(record, 3)};
}

QVector<TRecord> TAddressBook::Records() const
{
    QVector<TRecord> records;
    records.reserve(size());
    for (qsizetype record = 0; record < size(); ++record)
        records.append(Record(record));
    return records;
}

void TAddressBook::AppendRecordText(qsizetype record, os2::TextEncoding encoding, QByteArray* bytes,
                                    bool* lossless) const
{
    const char* data = m_text.data();
    const qsizetype length = m_text.size();
    const bool sameBytes = SameBytes(encoding, m_encoding);
    qsizetype at = m_starts[size_t(record)];
    for (int field = 0; field < 4; ++field) {
        // The indent is written as ASCII bytes before fields 1 to 3, even when the record has no
        // line left for them.
        if (field > 0)
            bytes->append("    ");
        // Past the end of the text, a field becomes an empty line: only its indent, for fields 1
        // to 3, and CR LF.
        if (at < length) {
            qsizetype next = 0;
            const qsizetype end = os2::TextLineReader::LineAt(data, length, at, lineEnds, &next);
            const QByteArrayView line(data + at, end - at);
            // Moves to the next field's line before this one is written.
            at = next;
            // A byte of the code page is one character and back; UTF-8 is, where it is valid.
            QByteArrayView kept;
            // Raw bytes are copied only when the byte family matches, the head strips as whole
            // characters, and the rest is valid in the encoding. Otherwise the text is decoded and
            // encoded again, which may clear *lossless.
            if (sameBytes && FieldBytes(line, field, &kept)
                && (m_encoding == os2::TextEncoding::Ibm866 || kept.isValidUtf8()))
                bytes->append(kept);
            else
                AppendEncoded(Decode(line, field), encoding, bytes, lossless);
        }
        bytes->append("\r\n");
    }
}

QStringList AddressBookLines(const QVector<TRecord>& records)
{
    // The count line holds the number of records, e.g. 2 records give "2" and then 8 field lines.
    QStringList lines{QString::number(records.size())};
    for (const TRecord& record : records)
        for (int field = 0; field < 4; ++field)
            lines << FieldLine(record[field], field);
    return lines;
}

// Writes no count line: the caller supplies it.
void AppendRecordText(const TRecord& record, os2::TextEncoding encoding, QByteArray* bytes, bool* lossless)
{
    for (int field = 0; field < 4; ++field) {
        AppendEncoded(FieldLine(record[field], field), encoding, bytes, lossless);
        bytes->append("\r\n");
    }
}

} // namespace galvim
