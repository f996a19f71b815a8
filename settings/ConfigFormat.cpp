#include "settings/ConfigFormat.h"

#include "settings/KeptFile.h"

#include "platform/os/Clock.h"
#include "platform/os/DirSearch.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"

#include <QHash>
#include <QMutex>

#include <cstring>

#include <sys/stat.h>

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

namespace {

// The one folding of a key's character: ASCII capitals to small letters.
inline char16_t folded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

QString FoldKey(const QString& key)
{
    QString result = key;
    for (QChar& c : result)
        c = QChar(folded(c.unicode()));
    return result;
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

// FNV-1a over the folded UTF-16 units of a key: a key read from the file's bytes (ASCII) and
// the same key asked for as text hash alike.
constexpr uint32_t kHashStart = 2166136261u;

inline uint32_t hashStep(uint32_t hash, char16_t c)
{
    return (hash ^ folded(c)) * 16777619u;
}

uint32_t hashKey(QStringView key)
{
    uint32_t hash = kHashStart;
    for (const QChar c : key)
        hash = hashStep(hash, c.unicode());
    return hash;
}

constexpr qsizetype kLineLimit = 255; // characters, as TextLineReader cuts a line

} // namespace

ConfigEntries::ConfigEntries(QByteArray bytes) : m_bytes(std::move(bytes))
{
    // The lines as the line reader splits them (CR, LF or CR LF end one).
    const os2::TextLineReader::Options lineEnds;
    const char* const data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    for (qsizetype pos = 0, next = 0; pos < size; pos = next)
        addLine(pos, os2::TextLineReader::LineAt(data, size, pos, lineEnds, &next));

    // Linear probing keeps equal keys in the order of their lines: a look-up meets the first.
    size_t capacity = 16;
    while (capacity < m_entries.size() * 2)
        capacity *= 2;
    m_slots.assign(capacity, 0);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        size_t slot = m_entries[i].hash & (capacity - 1);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & (capacity - 1);
        m_slots[slot] = uint32_t(i + 1);
    }
}

void ConfigEntries::addLine(qsizetype from, qsizetype to)
{
    const char* const line = m_bytes.constData() + from;
    const qsizetype length = to - from;
    if (length < 0)
        return;
    if (length > kLineLimit || from >= qsizetype(kDecoded)) {
        // Only the first 255 characters count, which only the text can tell (and a place
        // beyond 2 GiB is not kept).
        addDecoded(QString::fromUtf8(line, length));
        return;
    }
    if (length > 0 && line[0] == '/')
        return; // a comment
    const void* eq = memchr(line, '=', size_t(length));
    const qsizetype keyLength = eq ? static_cast<const char*>(eq) - line : length;
    uint32_t hash = kHashStart;
    for (qsizetype i = 0; i < keyLength; ++i) {
        const uchar c = uchar(line[i]);
        if (c >= 0x80) {
            // A key that is not plain ASCII (or a byte-order mark before a line without "=")
            // is compared as the text it decodes to.
            addDecoded(QString::fromUtf8(line, length));
            return;
        }
        hash = hashStep(hash, c);
    }
    if (!eq) {
        // No "=": the key "" with an empty value.
        add(Entry{kHashStart, uint32_t(from), 0, 0});
        return;
    }
    add(Entry{hash, uint32_t(from), uint16_t(keyLength), uint16_t(length - keyLength - 1)});
}

void ConfigEntries::addDecoded(const QString& text)
{
    const ConfigLine entry = SplitConfigLine(os2::LimitChars(text, kLineLimit));
    if (entry.comment)
        return;
    const QString key = FoldKey(entry.key);
    const Entry decoded{hashKey(key), kDecoded | uint32_t(m_decoded.size()), 0, 0};
    if (key.isEmpty() && m_emptyKey)
        return;
    m_decoded << key << entry.value;
    add(decoded);
}

void ConfigEntries::add(const Entry& entry)
{
    // Blank lines all give the key "": only the first can ever be found.
    const bool emptyKey = (entry.start & kDecoded) ? m_decoded.at(entry.start & ~kDecoded).isEmpty()
                                                   : entry.keyLength == 0;
    if (emptyKey) {
        if (m_emptyKey)
            return;
        m_emptyKey = true;
    }
    m_entries.push_back(entry);
}

bool ConfigEntries::keyMatches(const Entry& entry, QStringView key) const
{
    if (entry.start & kDecoded) {
        const QString& kept = m_decoded.at(entry.start & ~kDecoded);
        if (kept.size() != key.size())
            return false;
        for (qsizetype i = 0; i < key.size(); ++i) {
            if (kept.at(i).unicode() != folded(key.at(i).unicode()))
                return false;
        }
        return true;
    }
    if (entry.keyLength != key.size())
        return false;
    const char* const bytes = m_bytes.constData() + entry.start;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (folded(char16_t(uchar(bytes[i]))) != folded(key.at(i).unicode()))
            return false;
    }
    return true;
}

QString ConfigEntries::valueOf(const Entry& entry) const
{
    if (entry.start & kDecoded)
        return m_decoded.at((entry.start & ~kDecoded) + 1);
    if (entry.valueLength == 0)
        return QString();
    const char* const value = m_bytes.constData() + entry.start + entry.keyLength + 1;
    // A decoder drops a byte-order mark at the start of what it decodes; within the line it
    // is a character of the value.
    if (entry.valueLength >= 3 && memcmp(value, "\xEF\xBB\xBF", 3) == 0)
        return QString::fromUtf8(value - 1, entry.valueLength + 1).mid(1);
    return QString::fromUtf8(value, entry.valueLength);
}

bool ConfigEntries::find(QStringView Key, QString* value) const
{
    const size_t mask = m_slots.size() - 1;
    const uint32_t hash = hashKey(Key);
    for (size_t slot = hash & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& entry = m_entries[m_slots[slot] - 1];
        if (entry.hash == hash && keyMatches(entry, Key)) {
            *value = valueOf(entry);
            return true;
        }
    }
    return false;
}

int32_t ConfigEntries::number(const QString& Key) const
{
    QString value;
    int32_t number = 0;
    if (find(os2::LimitChars(Key, kLineLimit), &value))
        StrToIntQor(value, &number);
    return number;
}

QHash<QString, QString> ConfigEntries::all() const
{
    QHash<QString, QString> values;
    values.reserve(qsizetype(m_entries.size()));
    for (const Entry& entry : m_entries) {
        QString key = (entry.start & kDecoded) ? m_decoded.at(entry.start & ~kDecoded)
                                               : FoldKey(QString::fromLatin1(m_bytes.constData() + entry.start,
                                                                             entry.keyLength));
        if (!values.contains(key))
            values.insert(std::move(key), valueOf(entry));
    }
    return values;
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

// A file's entries as they were in one state of it.
struct ParsedFile {
    FileIdentity identity;
    std::shared_ptr<const ConfigEntries> entries;
};

QMutex parsedMutex;
QHash<QString, ParsedFile>& parsedFiles()
{
    static QHash<QString, ParsedFile> files;
    return files;
}

// A file changed in the last two seconds may change again within the file system's time
// granularity without its times showing it: such a state is never kept. The time is the
// platform clock's, which a test sets instead of waiting for a file to settle.
bool settled(const struct stat& st)
{
    const qint64 now = os2::CurrentClock().now().toSecsSinceEpoch();
    return st.st_mtim.tv_sec < now - 2 && st.st_ctim.tv_sec < now - 2;
}

// A file's host path and its present state; known is false for a file that is not there or
// no regular file.
struct FileState {
    QString host;
    bool known = false;
    struct stat st {};
    FileIdentity identity;
};

bool statRegular(const QString& host, struct stat* st)
{
    return !host.isEmpty() && stat(os2::HostNameToBytes(host).constData(), st) == 0 && S_ISREG(st->st_mode);
}

FileState stateOf(const QString& os2Path)
{
    FileState f;
    // Most paths are spelt as the host spells them: a regular file there is the one the
    // case-insensitive look-up would find first.
    f.host = os2::SpeltHostPath(os2Path);
    f.known = statRegular(f.host, &f.st);
    if (!f.known) {
        f.host = os2::ToHostPath(os2Path);
        f.known = statRegular(f.host, &f.st);
    }
    if (f.known)
        f.identity = FileIdentity{f.st.st_dev, f.st.st_ino, f.st.st_size, f.st.st_mtim, f.st.st_ctim};
    return f;
}

// The entries kept of the file when they are of its present state.
std::shared_ptr<const ConfigEntries> keptEntries(const FileState& f)
{
    if (!f.known)
        return nullptr;
    const QMutexLocker lock(&parsedMutex);
    const auto found = parsedFiles().constFind(f.host);
    if (found == parsedFiles().constEnd() || !(found->identity == f.identity))
        return nullptr;
    return found->entries;
}

void keepEntries(const FileState& f, const std::shared_ptr<const ConfigEntries>& entries)
{
    const QMutexLocker lock(&parsedMutex);
    parsedFiles().insert(f.host, ParsedFile{f.identity, entries});
}

std::shared_ptr<const ConfigEntries> readEntries(const FileState& f, const QString& os2Path)
{
    // Each look-up costs one stat of the file; its entries are read again only when it
    // changed, so a file another program saved is seen at the next look-up.
    if (auto kept = keptEntries(f))
        return kept;
    QByteArray bytes;
    // Whole, but only a regular file: a FIFO or a device in a file's place fails at once.
    if (f.host.isEmpty() || os2::ReadRegularHostFile(f.host, os2::WholeFile, &bytes) != os2::NO_ERROR) {
        // The program goes on with defaults: the file must not be replaced by them.
        NoteUnreadable(os2Path);
        return nullptr;
    }
    auto entries = std::make_shared<const ConfigEntries>(std::move(bytes));
    if (f.known && settled(f.st))
        keepEntries(f, entries);
    return entries;
}

} // namespace

std::shared_ptr<const ConfigEntries> ReadConfigFile(const QString& os2Path)
{
    return readEntries(stateOf(os2Path), os2Path);
}

std::shared_ptr<const ConfigEntries> ReadPresentConfigFile(const QString& os2Path, bool* present)
{
    *present = false;
    // What the existence test never finds: no name, a wildcard, a final separator.
    if (os2Path.isEmpty() || os2::HasWildcards(os2Path) || os2Path.endsWith(u'\\') || os2Path.endsWith(u'/'))
        return nullptr;
    const FileState f = stateOf(os2Path);
    *present = f.known || os2::IsPresent(os2Path);
    return *present ? readEntries(f, os2Path) : nullptr;
}

ScanResult ScanConfigFile(const QString& os2Path, const QString& Key, QString* value)
{
    const auto entries = ReadConfigFile(os2Path);
    if (!entries)
        return ScanResult::Failed;
    return entries->find(Key, value) ? ScanResult::Found : ScanResult::NotFound;
}

bool ReadConfigEntries(const QString& os2Path, QHash<QString, QString>* entries)
{
    const auto read = ReadConfigFile(os2Path);
    if (!read)
        return false;
    *entries = read->all();
    return true;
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
