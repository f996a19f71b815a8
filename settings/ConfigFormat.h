#pragma once
// The line rules shared by every key-and-value file of the suite (settings, language and
// theme files) and the suite's integer conversion.
//
// A line is a comment when its first character is "/"; otherwise its key is everything
// before the first "=" and its value everything after it, nothing trimmed. Keys match with
// only "A".."Z" folded; the first matching line of a file wins.

#include "platform/os/TextFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace qor {

struct ConfigLine {
    bool comment = false;
    QString key;   // "" for a line without "="
    QString value; // "" for a line without "="
};

ConfigLine SplitConfigLine(const QString& line);

// "A".."Z" become "a".."z"; every other character stays as it is.
QString FoldKey(const QString& key);
bool KeysMatch(const QString& a, const QString& b);

enum class ScanResult {
    Found,    // the first matching line gave *value
    NotFound, // the whole file was read, no line matched
    Failed,   // the file could not be opened or read
};

// Reads lines until the first entry whose key matches Key.
ScanResult ScanConfigLines(os2::TextLineReader& reader, const QString& Key, QString* value);

// The entries of one state of such a file, by the settings files' line rules (CR, LF or
// CR LF end a line; a line counts up to 255 characters, the rest is skipped): the file's
// bytes and where each line's key and value lie in them. A value is decoded when it is asked
// for; nothing is made per line but the entry's place.
class ConfigEntries {
public:
    explicit ConfigEntries(QByteArray bytes);
    ConfigEntries(const ConfigEntries&) = delete;
    ConfigEntries& operator=(const ConfigEntries&) = delete;

    // The value of the first line whose key matches Key; false when no line does.
    bool find(QStringView Key, QString* value) const;
    // That value as a number (the suite's integer conversion); 0 when no line matches or the
    // value is no number. A key longer than a line can hold matches what a line holds of it.
    int32_t number(const QString& Key) const;
    // Every entry by its folded key (FoldKey), the first line of a key winning.
    QHash<QString, QString> all() const;

private:
    struct Entry {
        uint32_t hash;  // of the folded key
        uint32_t start; // the line's first byte; with kDecoded, its key's index in m_decoded
        uint16_t keyLength;   // bytes; the value follows the "=" after the key
        uint16_t valueLength; // bytes
    };
    static constexpr uint32_t kDecoded = 0x80000000u;

    void addLine(qsizetype from, qsizetype to);
    void addDecoded(const QString& line);
    void add(const Entry& entry);
    bool keyMatches(const Entry& entry, QStringView key) const;
    QString valueOf(const Entry& entry) const;

    QByteArray m_bytes;
    std::vector<Entry> m_entries;  // in the order of the lines
    std::vector<uint32_t> m_slots; // open addressing by hash: an index into m_entries + 1, 0 free
    // Lines that are read whole, as text: lines longer than 255 bytes and lines whose key is
    // not plain ASCII (its decoding may differ from the bytes). Folded key, then value.
    QStringList m_decoded;
    bool m_emptyKey = false; // a line has given the key "" already
};

// A file's entries (OS/2 path), read by the rules above; nullptr when the file could not be
// opened or read. A file's entries are kept after its first reading together with its identity
// (device, inode, size, modification and change times): a look-up then costs one stat, and a
// file that changed in any of these is read again, so a file another program saved is seen at
// the next look-up. A file changed in the last seconds is read at every look-up, since a
// change within the file system's time granularity would not show.
std::shared_ptr<const ConfigEntries> ReadConfigFile(const QString& os2Path);
// The first matching line's value from ReadConfigFile's entries.
ScanResult ScanConfigFile(const QString& os2Path, const QString& Key, QString* value);
// Every entry of such a file by its folded key (FoldKey), the first line of a key winning,
// from the same kept entries. False when the file could not be opened or read.
bool ReadConfigEntries(const QString& os2Path, QHash<QString, QString>* entries);

// ReadConfigFile of a file that the suite's existence test (os2::IsPresent) finds; *present
// false, and nothing read, when it finds none. A regular file there as the host spells the
// path is found by the one stat that tells whether its entries are kept.
std::shared_ptr<const ConfigEntries> ReadPresentConfigFile(const QString& os2Path, bool* present);

// What a 16-bit reader keeps of a number: its low 16 bits, signed (70000 gives 4464).
int16_t Low16Bits(int32_t number);

// The suite's integer conversion: blanks removed at both ends; then one optional "-", "+"
// or "$" (hexadecimal follows); every other character a digit of that base. "" gives 0.
// Numbers beyond 32 bits wrap. False (and *value 0) when the text is no number.
bool StrToIntQor(const QString& text, int32_t* value);
// The same as the run-time's strict conversion: an empty text, and a number beyond 32 bits
// (decimal: beyond the signed range), are no number either.
bool StrToIntStrict(const QString& text, int32_t* value);

} // namespace qor
