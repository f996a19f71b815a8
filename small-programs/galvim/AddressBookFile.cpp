#include "small-programs/galvim/AddressBookFile.h"

#include "small-programs/galvim/ProgramFiles.h"

#include "settings/ConfigFormat.h"

#include <algorithm>

namespace galvim {

namespace {

const QString fieldIndent = QStringLiteral("    ");

} // namespace

int RecordCount(const QString& countLine)
{
    int32_t count = 0;
    if (!qor::StrToIntQor(countLine, &count) || count < 0 || count > MaxRecords)
        return 0;
    return count;
}

TAddressBook ParseAddressBook(const QStringList& lines)
{
    TAddressBook book;
    if (lines.isEmpty())
        return book;
    const int counted = RecordCount(lines.first());
    auto line = [&lines](qsizetype i) { return i < lines.size() ? lines.at(i) : QString(); };
    book.Records.reserve(std::min<qsizetype>((lines.size() + 2) / 4, MaxRecords));
    for (qsizetype first = 1; first < lines.size() && book.Records.size() < MaxRecords; first += 4) {
        TRecord record;
        record[0] = line(first);
        for (int field = 1; field < 4; ++field)
            record[field] = line(first + field).mid(4);
        book.Records << record;
    }
    book.Rows = std::max(counted, int(book.Records.size()));
    return book;
}

QStringList AddressBookLines(const QVector<TRecord>& records)
{
    QStringList lines{QString::number(records.size())};
    for (const TRecord& record : records) {
        lines << OneLine(record[0]);
        for (int field = 1; field < 4; ++field)
            lines << fieldIndent + OneLine(record[field]);
    }
    return lines;
}

} // namespace galvim
