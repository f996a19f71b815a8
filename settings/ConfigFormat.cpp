#include "settings/ConfigFormat.h"

#include "settings/KeptFile.h"

#include "platform/os/Paths.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>
#include <time.h>

namespace qor {

ConfigLine SplitConfigLine(const QString& line)
{
    ConfigLine result;
    if (line.startsWith(QLatin1Char('/'))) {
        result.comment = true;
        return result;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        result.key = line.left(eq);
        result.value = line.mid(eq + 1);
    }
    return result;
}

QString FoldKey(const QString& key)
{
    QString folded = key;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(char16_t(c.unicode() + ('a' - 'A')));
    }
    return folded;
}

bool KeysMatch(const QString& a, const QString& b)
{
    return a.size() == b.size() && FoldKey(a) == FoldKey(b);
}

ScanResult ScanConfigLines(os2::TextLineReader& reader, const QString& Key, QString* value)
{
    const QString wanted = FoldKey(Key);
    QString line;
    while (reader.readLine(&line)) {
        ConfigLine entry = SplitConfigLine(line);
        if (!entry.comment && FoldKey(entry.key) == wanted) {
            *value = std::move(entry.value);
            return ScanResult::Found;
        }
    }
    return reader.failed() ? ScanResult::Failed : ScanResult::NotFound;
}

namespace {

// What identifies one state of a file: a file replaced (a new inode) or rewritten (a new
// size or time) is another.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
            && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
            && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// A file's entries, the first value of each folded key, as they were in one state of it.
struct ParsedFile {
    FileIdentity identity;
    QHash<QString, QString> values;
};

QMutex parsedMutex;
QHash<QString, ParsedFile>& parsedFiles()
{
    static QHash<QString, ParsedFile> files;
    return files;
}

// A file changed in the last two seconds may change again within the file system's time
// granularity without its times showing it: such a state is never kept.
bool settled(const struct stat& st)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return st.st_mtim.tv_sec < now.tv_sec - 2 && st.st_ctim.tv_sec < now.tv_sec - 2;
}

} // namespace

namespace {

// A file's host path and its present state; known is false for a file that is not there or
// no regular file.
struct FileState {
    QString host;
    bool known = false;
    struct stat st {};
    FileIdentity identity;
};

FileState stateOf(const QString& os2Path)
{
    FileState f;
    f.host = os2::ToHostPath(os2Path);
    f.known = !f.host.isEmpty() && stat(QFile::encodeName(f.host).constData(), &f.st) == 0 && S_ISREG(f.st.st_mode);
    if (f.known)
        f.identity = FileIdentity{f.st.st_dev, f.st.st_ino, f.st.st_size, f.st.st_mtim, f.st.st_ctim};
    return f;
}

// The entries kept of the file when they are of its present state.
bool keptEntries(const FileState& f, QHash<QString, QString>* values)
{
    if (!f.known)
        return false;
    const QMutexLocker lock(&parsedMutex);
    const auto found = parsedFiles().constFind(f.host);
    if (found == parsedFiles().constEnd() || !(found->identity == f.identity))
        return false;
    *values = found->values;
    return true;
}

void keepEntries(const FileState& f, const QHash<QString, QString>& values)
{
    const QMutexLocker lock(&parsedMutex);
    parsedFiles().insert(f.host, ParsedFile{f.identity, values});
}

// Every entry of the file by its folded key, the first line of a key winning; false when
// the file could not be read to its end.
bool readEntries(os2::TextLineReader& reader, QHash<QString, QString>* values)
{
    QString line;
    while (reader.readLine(&line)) {
        ConfigLine entry = SplitConfigLine(line);
        if (entry.comment)
            continue;
        QString key = FoldKey(entry.key);
        if (!values->contains(key))
            values->insert(std::move(key), std::move(entry.value));
    }
    return !reader.failed();
}

bool openFile(const FileState& f, const QString& os2Path, os2::TextLineReader* reader)
{
    if (f.known ? reader->openHost(f.host) : reader->open(os2Path))
        return true;
    // The program goes on with defaults: the file must not be replaced by them.
    NoteUnreadable(os2Path);
    return false;
}

} // namespace

ScanResult ScanConfigFile(const QString& os2Path, const QString& Key, QString* value)
{
    // Each look-up costs one stat of the file; its entries are read again only when it
    // changed, so a file another program saved is seen at the next look-up.
    const FileState f = stateOf(os2Path);
    const QString wanted = FoldKey(Key);
    QHash<QString, QString> values;
    if (!keptEntries(f, &values)) {
        os2::TextLineReader reader; // CR, LF or CR LF; cut at 255, rest skipped
        if (!openFile(f, os2Path, &reader))
            return ScanResult::Failed;
        if (!f.known || !settled(f.st)) {
            const ScanResult result = ScanConfigLines(reader, Key, value);
            if (result == ScanResult::Failed)
                NoteUnreadable(os2Path);
            return result;
        }
        if (!readEntries(reader, &values)) {
            NoteUnreadable(os2Path);
            return ScanResult::Failed;
        }
        keepEntries(f, values);
    }
    const auto entry = values.constFind(wanted);
    if (entry == values.constEnd())
        return ScanResult::NotFound;
    *value = *entry;
    return ScanResult::Found;
}

bool ReadConfigEntries(const QString& os2Path, QHash<QString, QString>* entries)
{
    const FileState f = stateOf(os2Path);
    QHash<QString, QString> values;
    if (!keptEntries(f, &values)) {
        os2::TextLineReader reader;
        if (!openFile(f, os2Path, &reader))
            return false;
        if (!readEntries(reader, &values)) {
            NoteUnreadable(os2Path);
            return false;
        }
        if (f.known && settled(f.st))
            keepEntries(f, values);
    }
    *entries = std::move(values);
    return true;
}

int32_t ScanConfigNumber(const QString& os2Path, const QString& Key)
{
    QString value;
    // A key longer than a line can hold matches what a line holds of it.
    if (ScanConfigFile(os2Path, os2::LimitChars(Key), &value) != ScanResult::Found)
        return 0;
    int32_t number = 0;
    StrToIntQor(value, &number);
    return number;
}

int16_t Low16Bits(int32_t number)
{
    return int16_t(uint16_t(uint32_t(number) & 0xFFFFu));
}

namespace {

// Blanks removed at both ends; then one optional "-", "+" or "$" (hexadecimal follows);
// every other character a digit of that base. `strict` refuses an empty text and numbers
// beyond 32 bits, which otherwise give 0 and wrap.
bool ConvertInteger(const QString& text, int32_t* value, bool strict)
{
    *value = 0;
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    if (begin == end)
        return !strict;

    bool negative = false;
    uint32_t base = 10;
    const QChar first = text.at(begin);
    if (first == u'-' || first == u'+' || first == u'$') {
        negative = first == u'-';
        base = first == u'$' ? 16 : 10;
        if (++begin == end)
            return false; // a sign with no digits
    }

    // Decimal numbers fit 32 signed bits, hexadecimal ones 32 bits.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    uint64_t number = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        number = number * base + digit;
        if (strict && number > limit)
            return false;
        number &= 0xFFFFFFFFu; // wraps modulo 2^32 otherwise
    }
    uint32_t result = uint32_t(number);
    if (negative)
        result = 0u - result;
    *value = int32_t(result);
    return true;
}

} // namespace

bool StrToIntQor(const QString& text, int32_t* value)
{
    return ConvertInteger(text, value, false);
}

bool StrToIntStrict(const QString& text, int32_t* value)
{
    return ConvertInteger(text, value, true);
}

} // namespace qor
