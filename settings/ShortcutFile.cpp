#include "settings/ShortcutFile.h"

#include "platform/os/Paths.h"
#include "settings/Settings.h"
#include "platform/os/TextFile.h"

#include <QFile>
#include <QStringList>

namespace qor {

namespace {

struct TypeName {
    ShortcutType type;
    const char* word;
};
constexpr TypeName typeNames[] = {
    {ShortcutType::APP, "APP"},       {ShortcutType::QOR, "QOR"}, {ShortcutType::FOLDER, "FOLDER"},
    {ShortcutType::HDD, "HDD"},       {ShortcutType::FDD, "FDD"}, {ShortcutType::CDROM, "CD-ROM"},
};

// Reads from the start of the file until it holds `lines` ended lines, or to its end.
// Extension-less files of any size are probed for line 1, so a big file must not be read
// whole.
bool readHead(const QString& os2Path, int lines, QByteArray* data)
{
    const QString host = os2::ToHostPath(os2Path);
    if (host.isEmpty())
        return false;
    QFile file(host);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    int ended = 0;
    bool afterCr = false;
    while (ended < lines) {
        const QByteArray chunk = file.read(4096);
        if (chunk.isEmpty())
            break;
        for (const char c : chunk) {
            if (c == '\r')
                ++ended;
            else if (c == '\n' && !afterCr)
                ++ended;
            afterCr = c == '\r';
        }
        data->append(chunk);
    }
    return file.error() == QFileDevice::NoError;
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
    lines = qBound(1, lines, 6);
    if (!FitsPathLimit(os2Path))
        return false;
    QByteArray data;
    if (!readHead(os2Path, lines, &data))
        return false;
    os2::TextLineReader reader; // CR, LF or CR LF; cut at 255, the rest skipped
    reader.setData(data);
    QString* fields[] = {&shortcut->header,     &shortcut->comment,    &shortcut->type,
                         &shortcut->objectName, &shortcut->workFolder, &shortcut->parameters};
    for (int i = 0; i < lines; ++i) {
        if (!reader.readLine(fields[i]))
            break;
    }
    return true;
}

bool IsShortcutFile(const QString& os2Path)
{
    ShortcutFile shortcut;
    return ReadShortcutFile(os2Path, &shortcut, 1) && shortcut.isShortcut();
}

os2::APIRET WriteShortcutFile(const QString& os2Path, const QString& type, const QString& objectName,
                              const QString& workFolder, const QString& parameters)
{
    if (!FitsPathLimit(os2Path))
        return os2::ERROR_FILENAME_EXCED_RANGE;
    QStringList lines{ShortcutHeaderLine(), ShortcutCommentLine()};
    for (const QString& field : {type, objectName, workFolder, parameters}) {
        if (field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n')))
            return os2::ERROR_INVALID_PARAMETER;
        lines << os2::LimitChars(field, MaxTextChars);
    }
    return os2::WriteTextLines(os2Path, lines);
}

os2::APIRET WriteShortcutFile(const QString& os2Path, const ShortcutFile& shortcut)
{
    return WriteShortcutFile(os2Path, shortcut.type, shortcut.objectName, shortcut.workFolder,
                             shortcut.parameters);
}

} // namespace qor
