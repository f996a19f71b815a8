#include "settings/ShortcutFile.h"

#include "platform/os/FileOps.h"
#include "platform/os/RegularFile.h"
#include "settings/Settings.h"
#include "platform/os/TextFile.h"

#include <QStringList>

namespace qor {

namespace {

struct TypeName {
    ShortcutType type;
    const char* word;
};
// One table serves both directions, word to type and type to word; a type with no row gives "".
constexpr TypeName typeNames[] = {
    {ShortcutType::APP, "APP"},       {ShortcutType::QOR, "QOR"}, {ShortcutType::FOLDER, "FOLDER"},
    {ShortcutType::HDD, "HDD"},       {ShortcutType::FDD, "FDD"}, {ShortcutType::CDROM, "CD-ROM"},
};

// A shortcut file is six short lines; line 1 alone fits a page whatever its characters.
constexpr qint64 ShortcutFileBytes = 64 * 1024;
constexpr qint64 ShortcutHeadBytes = 4096;

qint64 boundFor(int lines)
{
    return lines == 1 ? ShortcutHeadBytes : ShortcutFileBytes;
}

void parseLines(const QByteArray& data, int lines, ShortcutFile* shortcut)
{
    os2::TextLineReader reader; // CR, LF or CR LF; cut at 255, the rest skipped
    reader.setData(data);
    QString* fields[] = {&shortcut->header,     &shortcut->comment,    &shortcut->type,
                         &shortcut->objectName, &shortcut->workFolder, &shortcut->parameters};
    for (int i = 0; i < lines; ++i) {
        if (!reader.readLine(fields[i]))
            break;
    }
}

} // namespace

QString ShortcutHeaderLine()
{
    return QStringLiteral("[SHORTCUT]");
}

QString ShortcutCommentLine()
{
    return QStringLiteral("//link: type, object-name, path, parameters");
}

ShortcutType ShortcutTypeOf(const QString& word)
{
    for (const TypeName& t : typeNames) {
        if (word == QLatin1String(t.word))
            return t.type;
    }
    return ShortcutType::Unknown;
}

QString ShortcutTypeWord(ShortcutType type)
{
    for (const TypeName& t : typeNames) {
        if (t.type == type)
            return QString::fromLatin1(t.word);
    }
    return QString();
}

bool ShortcutFile::isShortcut() const
{
    return header == ShortcutHeaderLine();
}

bool ReadShortcutFile(const QString& os2Path, ShortcutFile* shortcut, int lines)
{
    *shortcut = ShortcutFile();
    // The shortcut is reset first, so every false return leaves all fields ""; the count is
    // clamped, 0 reading as 1 and 9 as 6.
    lines = qBound(1, lines, 6);
    // A path that is too long gives false before anything is opened.
    if (!FitsPathLimit(os2Path))
        return false;
    QByteArray data;
    if (os2::ReadRegularFile(os2Path, boundFor(lines), &data) != os2::NO_ERROR)
        return false;
    parseLines(data, lines, shortcut);
    return true;
}

bool IsShortcutFile(const QString& os2Path)
{
    ShortcutFile shortcut;
    return ReadShortcutFile(os2Path, &shortcut, 1) && shortcut.isShortcut();
}

bool ReadShortcutEntry(const os2::DirSearch& search, const os2::FileFindBuf& entry, ShortcutFile* shortcut,
                       int lines)
{
    *shortcut = ShortcutFile();
    lines = qBound(1, lines, 6);
    QByteArray data;
    if (search.readEntry(entry, boundFor(lines), &data) != os2::NO_ERROR)
        return false;
    parseLines(data, lines, shortcut);
    return true;
}

std::vector<ShortcutFile> ReadShortcutEntries(const os2::DirSearch& search,
                                              const std::vector<os2::FileFindBuf>& entries, int lines)
{
    lines = qBound(1, lines, 6);
    std::vector<QByteArray> data;
    std::vector<os2::APIRET> results;
    search.readEntries(entries, boundFor(lines), &data, &results);
    // Each shortcut starts empty, so an entry whose read failed keeps header "" and isShortcut is
    // false for it.
    std::vector<ShortcutFile> shortcuts(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (results[i] == os2::NO_ERROR)
            parseLines(data[i], lines, &shortcuts[i]);
    }
    return shortcuts;
}

bool IsShortcutEntry(const os2::DirSearch& search, const os2::FileFindBuf& entry)
{
    ShortcutFile shortcut;
    return ReadShortcutEntry(search, entry, &shortcut, 1) && shortcut.isShortcut();
}

namespace {

// The six lines of a shortcut file, or the reason why there are none.
os2::APIRET shortcutLines(const QString& os2Path, const ShortcutFile& shortcut, QStringList* lines)
{
    if (!FitsPathLimit(os2Path))
        return os2::ERROR_FILENAME_EXCED_RANGE;
    *lines = {ShortcutHeaderLine(), ShortcutCommentLine()};
    for (const QString& field : {shortcut.type, shortcut.objectName, shortcut.workFolder, shortcut.parameters}) {
        // The check runs on the whole field before it is cut to 255 characters, so a line break
        // past the cut is refused too.
        if (field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n')))
            return os2::ERROR_INVALID_PARAMETER;
        *lines << os2::LimitChars(field, MaxTextChars);
    }
    return os2::NO_ERROR;
}

} // namespace

os2::APIRET WriteShortcutFile(const QString& os2Path, const QString& type, const QString& objectName,
                              const QString& workFolder, const QString& parameters)
{
    ShortcutFile shortcut;
    shortcut.type = type;
    shortcut.objectName = objectName;
    shortcut.workFolder = workFolder;
    shortcut.parameters = parameters;
    return WriteShortcutFile(os2Path, shortcut);
}

os2::APIRET WriteShortcutFile(const QString& os2Path, const ShortcutFile& shortcut)
{
    QStringList lines;
    const os2::APIRET rc = shortcutLines(os2Path, shortcut, &lines);
    return rc != os2::NO_ERROR ? rc : os2::WriteTextLines(os2Path, lines);
}

os2::APIRET CreateShortcutFile(const QString& os2Path, const ShortcutFile& shortcut)
{
    QStringList lines;
    const os2::APIRET rc = shortcutLines(os2Path, shortcut, &lines);
    // The lines are joined with CR LF into one text for the create, which fails rather than
    // replace an existing name.
    return rc != os2::NO_ERROR ? rc : os2::CreateNewFile(os2Path, os2::JoinLinesCrLf(lines));
}

} // namespace qor
