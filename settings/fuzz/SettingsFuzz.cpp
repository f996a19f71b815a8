// Feeds arbitrary bytes to the settings line reader, the kept entries of a file and the
// integer conversion.
// Run: qor_settings_fuzz -max_len=4096 corpus/
// An input that crashes is kept as a fixture under settings/tests/data/fuzz/.

#include "settings/ConfigFormat.h"
#include "platform/os/TextFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The key asked for is the text up to the first NUL, the file the rest.
    const qsizetype nul = bytes.indexOf('\0');
    const QString key = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    const QByteArray file = nul < 0 ? QByteArray() : bytes.mid(nul + 1);

    os2::TextLineReader lines;
    lines.setData(file);
    QString line;
    while (lines.readLine(&line)) {
        check(os2::LimitChars(line, 255) == line);
        check(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
        const qor::ConfigLine entry = qor::SplitConfigLine(line);
        if (!entry.comment && line.contains(QLatin1Char('=')))
            check(entry.key + QLatin1Char('=') + entry.value == line && !entry.key.contains(QLatin1Char('=')));
        int32_t number = 1;
        if (!qor::StrToIntQor(entry.value, &number))
            check(number == 0);
    }

    os2::TextLineReader scan;
    scan.setData(file);
    QString value;
    const bool found = qor::ScanConfigLines(scan, key, &value) == qor::ScanResult::Found;
    if (found)
        check(os2::LimitChars(value, 255) == value);

    // The kept entries of the same bytes give what the lines give.
    const qor::ConfigEntries entries(file);
    QString kept;
    check(entries.find(key, &kept) == found);
    if (found)
        check(kept == value);

    int32_t number = 1;
    if (!qor::StrToIntQor(key, &number))
        check(number == 0);
    return 0;
}
