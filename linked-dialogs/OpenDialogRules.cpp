/*
 * Turns what the open-file dialog is given into paths and names: filter entries and masks, the
 * path a typed name stands for, one folder up, bookmark names and files, and the user folders.
 * Most rules are pure string work on backslash paths with drive letters; TypedPath and SameFolder
 * ask os2::FullPath, BookmarkFileFor asks os2::IsPresent and ReadShortcutFile, and the user
 * folders read general.cfg at each call. Folders are compared without regard to case.
 */
#include "linked-dialogs/OpenDialogRules.h"

#include "platform/os/DirSearch.h"
#include "platform/os/Paths.h"
#include "settings/Settings.h"
#include "settings/ShortcutFile.h"

namespace qor {

QStringList FilterEntries(const QString& Filter)
{
    QStringList entries;
    QString Rest = Filter;
    // Each pass takes one entry and its "|" off the front: "A|B|" gives "A" and "B", then Rest is
    // empty; "A|B" gives "A", then "B" has no "|" and is taken whole.
    while (!Rest.isEmpty()) {
        const qsizetype P = Rest.indexOf(QLatin1Char('|'));
        // An entry that lacks its "|" ends the filter instead of being searched for forever.
        if (P < 0) {
            entries << Rest;
            break;
        }
        entries << Rest.left(P);
        Rest.remove(0, P + 1);
    }
    return entries;
}

QString FilterEntryMask(const QString& Entry)
{
    const qsizetype open = Entry.indexOf(QLatin1Char('('));
    if (open < 0)
        return QStringLiteral("*.*");
    // For "Programs (*.exe;*.com)" (22 characters) "(" is at 9, so mid(10, 22 - 9 - 2 = 11) gives
    // "*.exe;*.com"; the last character is dropped whatever it is.
    return Entry.mid(open + 1, Entry.size() - open - 2);
}

QString JoinResultPath(const QString& Folder, const QString& Name)
{
    // "C:" and "x" give "C:x", "C:\WORK" and "x" give "C:\WORK\x".
    if (Folder.isEmpty() || Name.isEmpty() || Folder.endsWith(QLatin1Char(':')) || Folder.endsWith(QLatin1Char('\\')))
        return Folder + Name;
    return Folder + QLatin1Char('\\') + Name;
}

namespace {

bool HasDrive(const QString& Path)
{
    // Only an ASCII letter counts as a drive, so a non-ASCII letter followed by ":" is an ordinary
    // name.
    return Path.size() >= 2 && Path.at(1) == u':' && Path.at(0).unicode() < 128 && Path.at(0).isLetter();
}

bool IsDotPart(QStringView Part)
{
    return Part == u"." || Part == u"..";
}

} // namespace

bool IsPathName(const QString& Name)
{
    if (HasDrive(Name) || Name.startsWith(u'\\'))
        return true;
    // "a\..\b" has the part ".." and is a path name; "a.b" is not, for only whole parts are
    // compared.
    for (const QStringView part : QStringView(Name).split(u'\\'))
        if (IsDotPart(part))
            return true;
    return false;
}

bool NamesFolderOnly(const QString& Name)
{
    if (Name.endsWith(u'\\') || (HasDrive(Name) && Name.size() == 2))
        return true;
    // With no "\" lastIndexOf gives -1, so the whole name is the part tested.
    return IsDotPart(QStringView(Name).mid(Name.lastIndexOf(u'\\') + 1));
}

QString TypedPath(const QString& Folder, const QString& Name)
{
    if (!IsPathName(Name))
        return JoinResultPath(Folder, Name);
    const bool drive = HasDrive(Name);
    // Rooting is tested after the drive: "C:\x" is rooted, "C:x" is not.
    const bool rooted = QStringView(Name).mid(drive ? 2 : 0).startsWith(u'\\');
    const bool folderDrive = HasDrive(Folder);
    QString path;
    // With Folder "C:\WORK": "c:x" gives "C:\WORK\x"; "\x" gives "C:\x"; "..\x" gives
    // "C:\WORK\..\x" for FullPath to resolve; "D:x" stays as typed.
    if (drive && !rooted && folderDrive && Folder.at(0).toUpper() == Name.at(0).toUpper())
        path = JoinResultPath(Folder, Name.mid(2));
    else if (!drive && rooted && folderDrive)
        path = Folder.left(2) + Name;
    else if (!drive && !rooted)
        path = JoinResultPath(Folder, Name);
    else
        path = Name;
    const QString full = os2::FullPath(path);
    // When FullPath gives nothing, the name is joined to Folder as a plain name.
    return full.isEmpty() ? JoinResultPath(Folder, Name) : full;
}

QString ParentFolder(const QString& Path)
{
    // "C:\" and "C:" stay as they are.
    if (Path.size() <= 3)
        return Path;
    QString S = Path;
    if (S.endsWith(QLatin1Char('\\')))
        S.chop(1);
    const qsizetype slash = S.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0)
        return Path;
    // "C:\WORK\SUB\" loses its final "\", the last "\" is then at 7, and left(8) gives "C:\WORK\".
    return S.left(slash + 1);
}

QString WithFinalBackslash(const QString& Path)
{
    if (Path.isEmpty() || Path.endsWith(QLatin1Char('\\')))
        return Path;
    return Path + QLatin1Char('\\');
}

QString NewFolderTarget(const QString& Path, const QString& Name)
{
    // "C:\A" and "B" give "C:\A\B"; "C:\" and "B" give "C:\B".
    return WithFinalBackslash(Path) + Name;
}

QString BookmarkName(const QString& Path)
{
    QString Name = Path;
    if (Name.endsWith(QLatin1Char('\\')))
        Name.chop(1);
    // A drive root ("C:\", "C:") is named by its letter: "C:\" names no file.
    if (Name.size() == 2 && Name.at(1) == QLatin1Char(':'))
        return Name.left(1);
    const qsizetype slash = Name.lastIndexOf(QLatin1Char('\\'));
    // "C:\WORK\DATA\" becomes "C:\WORK\DATA", whose last "\" is at 7, leaving "DATA".
    if (slash >= 0)
        Name.remove(0, slash + 1);
    return Name;
}

namespace {

// Whether two OS/2 paths name the same folder: the file systems ignore case, and a final
// "\" makes no other folder.
bool SameFolder(const QString& a, const QString& b)
{
    const QString fa = os2::FullPath(a);
    const QString fb = os2::FullPath(b);
    // When a's full form is empty the folders never match, even if b's is empty too.
    return !fa.isEmpty() && fa.compare(fb, Qt::CaseInsensitive) == 0;
}

} // namespace

QString BookmarkFileFor(const QString& Folder, const QString& Name)
{
    const QString bookmarks = UserBookmarksFolder() + QLatin1Char('\\');
    // n = 1 gives "[Name]", n = 2 gives "[Name (2)]", and so on up to 999.
    for (int n = 1; n < 1000; ++n) {
        const QString file =
            bookmarks + QLatin1Char('[') + Name + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + QLatin1Char(']');
        if (!os2::IsPresent(file))
            return file;
        // The bookmark of the same folder is written again; another folder's is kept.
        ShortcutFile existing;
        // A file that cannot be read, or is not a FOLDER shortcut, or names another folder, is
        // kept, and the next number is tried.
        if (ReadShortcutFile(file, &existing, 4) && existing.type == QLatin1String("FOLDER")
            && SameFolder(existing.objectName, Folder))
            return file;
    }
    return QString();
}

QString UserFolder(const QString& Key, const QString& Default)
{
    // The value is appended to Home as it stands, so it starts with "\" as each default does.
    return HomeFolder() + GetConfigValue(QStringLiteral("general.cfg"), Key, Default);
}

QString UserHomeFolder()
{
    return UserFolder(QStringLiteral("userhome"), QStringLiteral("\\root\\Home"));
}

QString UserDocsFolder()
{
    return UserFolder(QStringLiteral("userdocs"), QStringLiteral("\\root\\Documents"));
}

QString UserDrivesFolder()
{
    return UserFolder(QStringLiteral("userdrives"), QStringLiteral("\\root\\Drives"));
}

QString UserBookmarksFolder()
{
    return UserFolder(QStringLiteral("userbookmarks"), QStringLiteral("\\root\\Bookmarks"));
}

} // namespace qor
