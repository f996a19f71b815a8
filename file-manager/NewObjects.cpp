/*
 * Builds the names and templates for new files, duplicates and shortcut files, and creates them.
 * Each creator asks FirstFreeNumber for the first number whose name is free in the folder, then
 * creates the file under that name. If the name was taken in the meantime, the search goes on past
 * that number. The shortcut helpers only fill in a shortcut's fields from a path or name and do no
 * disk work.
 */
#include "file-manager/NewObjects.h"

#include "platform/os/FileOps.h"

#include <QStringList>

namespace brenvik {

namespace {

// Every line ends with CR LF, the last one included; an empty list gives an empty array.
QByteArray CrLfLines(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* line : lines)
        out += QByteArray(line) + "\r\n";
    return out;
}

bool EndsWithSeparator(const QString& folder)
{
    // A folder such as "C:\" or a bare drive "C:" needs no separator before a name.
    return folder.endsWith(u'\\') || folder.endsWith(u':');
}

} // namespace

QString NewFileName(TNewFile kind, int64_t n)
{
    const QString number = QString::number(n);
    switch (kind) {
    case TNewFile::Text:
        return QStringLiteral("Empty Text ") + number + QStringLiteral(".txt");
    case TNewFile::WebPage:
        return QStringLiteral("Empty web_page") + number + QStringLiteral(".htm");
    case TNewFile::HelpSource:
        return QStringLiteral("Empty Help ") + number + QStringLiteral(".ipf");
    }
    return QString();
}

QByteArray NewFileTemplate(TNewFile kind)
{
    switch (kind) {
    case TNewFile::Text:
        return QByteArray();
    case TNewFile::WebPage:
        return CrLfLines({"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">", "<HTML>", "<HEAD>",
                          "<TITLE>Empty WWW page title</TITLE>", "</HEAD>", "<BODY>", "Here will be your text",
                          "<p>Text. Text. Text.", "</BODY>", "</HTML>"});
    case TNewFile::HelpSource:
        return CrLfLines({":userdoc.", ":title. Help title", ":h1. :p. Help topic 1", ":euserdoc."});
    }
    return QByteArray();
}

QString DuplicateName(const QString& copyWord, int64_t n, const QString& name)
{
    return u'[' + copyWord + u' ' + QString::number(n) + QStringLiteral("] ") + name;
}

QString ShortcutFileName(const QString& name, int64_t n)
{
    // Numbers 0 and 1 both give the bare name, so counting from 1 tries "name", then "name (2)".
    return n <= 1 ? name : name + QStringLiteral(" (") + QString::number(n) + u')';
}

bool IsTaken(const QString& path)
{
    os2::FileStatus status;
    // Any success of the path query counts as taken, whatever kind of item is there; any error
    // counts as free.
    return os2::DosQueryPathInfo(path, &status) == os2::NO_ERROR;
}

int64_t FirstFreeNumber(const QString& folder, const TNumberedName& name, int64_t from)
{
    int64_t n = from;
    while (IsTaken(folder + name(n)))
        ++n;
    return n;
}

os2::APIRET CreateNumberedFile(const QString& folder, const TNumberedName& name, const QByteArray& contents,
                               QString* created, int64_t from)
{
    // When a creation is refused because the name exists, the search resumes at n + 1 rather than
    // at from, so no number is tried twice. Any other result, success or error, is returned at
    // once, and *created then holds the name last tried.
    for (int64_t n = FirstFreeNumber(folder, name, from);; n = FirstFreeNumber(folder, name, n + 1)) {
        *created = name(n);
        const os2::APIRET rc = os2::CreateNewFile(folder + *created, contents);
        if (rc != os2::ERROR_ALREADY_EXISTS)
            return rc;
    }
}

os2::APIRET CreateNumberedShortcut(const QString& folder, const QString& name, const qor::ShortcutFile& shortcut,
                                   QString* created)
{
    // Counting starts at 1 here, so the bare name is tried first.
    auto numbered = [&](int64_t n) { return ShortcutFileName(name, n); };
    for (int64_t n = FirstFreeNumber(folder, numbered, 1);; n = FirstFreeNumber(folder, numbered, n + 1)) {
        *created = numbered(n);
        const os2::APIRET rc = qor::CreateShortcutFile(folder + *created, shortcut);
        if (rc != os2::ERROR_ALREADY_EXISTS)
            return rc;
    }
}

os2::APIRET DuplicateItem(const QString& folder, const QString& name, const QString& copyWord, QString* created)
{
    *created = DuplicateName(copyWord, FirstFreeNumber(folder, [&](int64_t n) { return DuplicateName(copyWord, n, name); }),
                             name);
    // Never replacing: a name taken since the test refuses the copy. A refused or partly
    // failed copy is not tried again under the next name, which would copy it once more.
    return os2::DosCopy(folder + name, folder + *created, 0);
}

TNewShortcut NewShortcutFor(const QString& folder, const QString& name, const QString& shortcutFor)
{
    // The extension is taken from the last dot but the file name is cut at the first. For
    // "setup.v2.exe" the type is APP and FileName ends in "setup".
    const qsizetype lastDot = name.lastIndexOf(u'.');
    const QString extension = lastDot < 0 ? QString() : name.mid(lastDot).toUpper();
    TNewShortcut s;
    if (QStringList{".EXE", ".COM", ".CMD", ".BAT"}.contains(extension)) {
        s.LinkType = QStringLiteral("APP");
        s.FileName = shortcutFor + u' ' + name.left(name.indexOf(u'.'));
        s.ObjectName = name;
        s.WorkFolder = folder;
    } else {
        s.LinkType = QStringLiteral("FOLDER");
        s.FileName = shortcutFor + u' ' + name;
        s.ObjectName = folder + name + u'\\';
        s.WorkFolder = s.ObjectName;
    }
    return s;
}

TDroppedShortcut DroppedShortcut(const QString& path, bool isFolder)
{
    const QString name = NameOf(path);
    TDroppedShortcut d;
    if (isFolder) {
        d.FileName = u'[' + name + u']';
        d.Shortcut.type = QStringLiteral("FOLDER");
        d.Shortcut.objectName = path + u'\\';
        d.Shortcut.workFolder = d.Shortcut.objectName;
    } else {
        // With no dot, indexOf gives -1 and left keeps the whole name. A leading dot, as in
        // ".profile", leaves nothing, which is what the fallback below catches.
        d.FileName = name.left(name.indexOf(u'.'));
        if (d.FileName.isEmpty())
            d.FileName = name;
        d.Shortcut.type = QStringLiteral("APP");
        d.Shortcut.objectName = path;
        d.Shortcut.workFolder = FolderPartOf(path);
    }
    return d;
}

QString ShortcutObjectLine(const QString& linkType, const QString& folder, const QString& name)
{
    // Only APP lines join folder and name: "C:\APPS" and "run.exe" give "C:\APPS\run.exe", while
    // "C:" and "run.exe" give "C:run.exe".
    if (linkType != QStringLiteral("APP"))
        return name;
    if (!folder.isEmpty() && !name.isEmpty() && !EndsWithSeparator(folder))
        return folder + u'\\' + name;
    return folder + name;
}

} // namespace brenvik
