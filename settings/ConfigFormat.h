#pragma once
// The line rules shared by every key-and-value file of the suite (settings, language and
// theme files) and the suite's integer conversion.
//
// A line is a comment when its first character is "/"; otherwise its key is everything
// before the first "=" and its value everything after it, nothing trimmed. Keys match with
// only "A".."Z" folded; the first matching line of a file wins.

#include "platform/os/TextFile.h"

#include <QHash>
#include <QString>

#include <cstdint>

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
// The same over a file (OS/2 path), read with the settings files' line rules
// (CR, LF or CR LF end a line; a line counts up to 255 characters, the rest is skipped).
// A file's entries are kept after its first reading together with its identity (device,
// inode, size, modification and change times): a look-up then costs one stat, and a file
// that changed in any of these is read again, so a file another program saved is seen at
// the next look-up. A file changed in the last seconds is read at every look-up, since a
// change within the file system's time granularity would not show.
ScanResult ScanConfigFile(const QString& os2Path, const QString& Key, QString* value);
// Every entry of such a file by its folded key (FoldKey), the first line of a key winning,
// by the same rules and from the same kept entries: for a reader of many keys at once.
// False when the file could not be opened or read.
bool ReadConfigEntries(const QString& os2Path, QHash<QString, QString>* entries);

// The value of a file's first line for Key as a number (the suite's integer conversion);
// 0 when the file cannot be read, no line matches or the value is no number.
int32_t ScanConfigNumber(const QString& os2Path, const QString& Key);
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
