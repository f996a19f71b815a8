/*
 * Turns the shortcut files of one folder into program starts. A directory search lists the folder,
 * and each regular file in it is read as a shortcut. requestOf then maps the shortcut's kind to a
 * start request, and kinds it does not handle are dropped.
 */
#include "desktop/StartupFolder.h"

#include "platform/os/DirSearch.h"
#include "settings/ShortcutFile.h"

namespace wex {

namespace {

// The start a shortcut asks for; none for a type the start-up folder does not start.
std::optional<TStartRequest> requestOf(const QString& programFolder, const qor::ShortcutFile& link)
{
    // Every kind shares these three fields and differs only in Program, Folder and Parameters.
    TStartRequest r;
    r.SessionType = 0;
    r.NoQuotes = true;
    r.Foreground = true;
    switch (link.kind()) {
    case qor::ShortcutType::APP:
        r.Program = link.objectName;
        r.Folder = link.workFolder;
        r.Parameters = link.parameters;
        return r;
    case qor::ShortcutType::FOLDER:
        // programFolder is joined with no separator, so it must already end with a backslash.
        r.Program = programFolder + QStringLiteral("brenvik.exe");
        r.Folder = programFolder;
        r.Parameters = link.objectName;
        return r;
    case qor::ShortcutType::QOR:
        r.Program = programFolder + link.objectName;
        r.Folder = programFolder;
        r.Parameters = link.parameters;
        return r;
    default:
        return std::nullopt;
    }
}

} // namespace

QVector<TStartRequest> StartupFolderRequests(const QString& programFolder, const QString& folder)
{
    QVector<TStartRequest> requests;
    // Both "C:\start" and "C:\start\" become "C:\start\" before "*.*" is added.
    const QString prefix = folder.endsWith(u'\\') ? folder : folder + u'\\';
    os2::DirSearch search;
    // The loop stops at the first result other than NO_ERROR, so a failing first search gives an
    // empty list.
    for (os2::APIRET rc = search.first(prefix + QStringLiteral("*.*"), os2::FILE_ANY_PRESENT); rc == os2::NO_ERROR;
         rc = search.next()) {
        const os2::FileFindBuf& entry = search.entry();
        if (os2::IsDotEntry(entry.name) || entry.targetKind != os2::FileKind::Regular)
            continue;
        // Read relative to the folder the search listed, as the kind it saw there.
        qor::ShortcutFile link;
        if (!qor::ReadShortcutEntry(search, entry, &link) || !link.isShortcut())
            continue;
        if (const std::optional<TStartRequest> request = requestOf(programFolder, link))
            requests << *request;
    }
    return requests;
}

} // namespace wex
