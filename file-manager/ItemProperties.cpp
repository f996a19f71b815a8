/*
 * Gathers what the properties dialog shows for one path. Whether it is a folder comes from a
 * search of its contents; its attributes, date and size come from a search of the path itself; its
 * program comes from the association table; and for a shortcut file, its kind and drive come from
 * reading it. Also counts a folder's files, folders and bytes recursively, with a callback that
 * can stop the count, and formats the result as text.
 */
#include "file-manager/ItemProperties.h"

#include "platform/os/DirSearch.h"
#include "settings/ShortcutFile.h"
#include "settings/Translate.h"

namespace brenvik {

namespace {

QString SizeLabel()
{
    return qor::Translate("dlgPropertiesSize", "Размер:");
}

QString ProgramLine(const QString& program)
{
    return qor::Translate("dlgPropertiesProgram", "Программа") + QStringLiteral(": ") + program;
}

// Whether a search of the path's contents finds anything: a folder the user may read.
bool HasContents(const QString& path)
{
    os2::DirSearch search;
    return search.first(path + QStringLiteral("\\*.*"), os2::FILE_ANY_PRESENT) == os2::NO_ERROR;
}

void TakeAttributes(const os2::FileFindBuf& entry, TItemProperties* p)
{
    p->ReadOnly = entry.attributes & os2::FILE_READONLY;
    p->Hidden = entry.attributes & os2::FILE_HIDDEN;
    p->System = entry.attributes & os2::FILE_SYSTEM;
    p->Archive = entry.attributes & os2::FILE_ARCHIVED;
}

QString DateLine(const QDateTime& written)
{
    const QDate d = written.date();
    // Day, month and year are written as plain numbers with no leading zeros, separated by '/'.
    return qor::Translate("dlgPropertiesChanged", "Изменён:") + u' ' + QString::number(d.day()) + u'/' + QString::number(d.month())
        + u'/' + QString::number(d.year());
}

int DriveNumberOf(const qor::ShortcutFile& shortcut)
{
    const QChar letter = shortcut.objectName.isEmpty() ? QChar() : shortcut.objectName.at(0).toLower();
    // 'a' (97) gives 1 and 'z' gives 26; an empty name or any other first character gives 0.
    return letter >= u'a' && letter <= u'z' ? letter.unicode() - 96 : 0;
}

bool IsDriveShortcut(const qor::ShortcutFile& shortcut)
{
    const qor::ShortcutType kind = shortcut.kind();
    return kind == qor::ShortcutType::HDD || kind == qor::ShortcutType::FDD || kind == qor::ShortcutType::CDROM;
}

void TakeShortcutKind(const QString& path, TItemProperties* p)
{
    qor::ShortcutFile shortcut;
    if (!qor::ReadShortcutFile(path, &shortcut, 4) || !shortcut.isShortcut())
        return;
    if (IsDriveShortcut(shortcut)) {
        p->Kind = TItemKind::DriveShortcut;
        p->DriveNumber = DriveNumberOf(shortcut);
        return;
    }
    switch (shortcut.kind()) {
    case qor::ShortcutType::APP:
    case qor::ShortcutType::QOR:
        p->Kind = TItemKind::ProgramShortcut;
        break;
    case qor::ShortcutType::FOLDER:
        p->Kind = TItemKind::FolderShortcut;
        break;
    // Other kinds leave Kind unchanged.
    default:
        break;
    }
}

} // namespace

TItemProperties GatherItemProperties(const QString& folder, const QString& name, const TAssocTable& table,
                                     const TAssocIndex& index)
{
    const QString path = folder + name;
    TItemProperties p;
    // Being a folder depends on the contents search succeeding, not on the directory attribute, so
    // a folder that cannot be read is handled as a file.
    p.Folder = HasContents(path);
    os2::DirSearch self;
    p.Found = self.first(path, os2::FILE_ANY_PRESENT) == os2::NO_ERROR;
    if (p.Found) {
        TakeAttributes(self.entry(), &p);
        p.DateText = DateLine(self.entry().lastWrite());
    }
    if (p.Folder) {
        // A folder's size line shows a bracketed prompt instead of a number, and the function
        // returns before any shortcut check.
        p.SizeText = SizeLabel() + QStringLiteral(" [") + qor::Translate("dlgPropertiesSize1", "Определить") + u']';
        p.ProgramText = ProgramLine(QStringLiteral("\"Brenvik\""));
        return p;
    }
    if (p.Found) {
        p.SizeText = SizeLabel() + u' ' + QString::number(self.entry().size) + u' ' + qor::Translate("statusBytes", "Байт");
        const int entry = index.Find(name.toLower());
        // The index result is checked against the table's size, and a "TYPE" program counts as
        // none, which gives the unknown text.
        const bool named = entry >= 0 && entry < table.size() && table[entry].Program != QStringLiteral("TYPE");
        p.ProgramText = ProgramLine(named ? table[entry].Program : qor::Translate("dlgPropertiesProgramUnknown", "неопределена"));
    }
    TakeShortcutKind(path, &p);
    return p;
}

int ShortcutDriveNumber(const QString& path)
{
    qor::ShortcutFile shortcut;
    if (!qor::ReadShortcutFile(path, &shortcut, 4) || !shortcut.isShortcut() || !IsDriveShortcut(shortcut))
        return 0;
    return DriveNumberOf(shortcut);
}

bool CountFolder(const QString& path, TFolderCount* count, const std::function<bool()>& keepGoing)
{
    os2::DirSearch search;
    // When the contents search fails, the path counts as one file; if the path itself is not found
    // either, that file is still counted, with no bytes.
    if (search.first(path + QStringLiteral("\\*.*"), os2::FILE_ANY_PRESENT) != os2::NO_ERROR) {
        // A file, or a folder that cannot be read: one file of its entry's size.
        os2::DirSearch self;
        if (self.first(path, os2::FILE_ANY_PRESENT) == os2::NO_ERROR)
            count->Bytes += uint64_t(self.entry().size);
        ++count->Files;
        return true;
    }
    // The folder being counted is counted too, so the folder total includes the one asked for.
    ++count->Folders;
    do {
        // A stop from keepGoing returns false through every level of the recursion and leaves the
        // partial totals in count.
        if (!keepGoing())
            return false;
        const os2::FileFindBuf& e = search.entry();
        if (os2::IsDotEntry(e.name))
            continue;
        if (e.kind == os2::FileKind::Folder) {
            if (!CountFolder(path + u'\\' + e.name, count, keepGoing))
                return false;
        } else {
            count->Bytes += uint64_t(e.size);
            ++count->Files;
        }
    } while (search.next() == os2::NO_ERROR);
    return true;
}

QString FolderCountText(const TFolderCount& count)
{
    // Bytes are divided down rather than rounded: 1535 bytes show as 1.
    return QString::number(count.Bytes / 1024) + u' ' + qor::Translate("statusKBytes", "КБ") + QStringLiteral(" (")
        + qor::Translate("dlgPropertiesSize2", "файлов") + QStringLiteral(": ") + QString::number(count.Files) + QStringLiteral("; ")
        + qor::Translate("dlgPropertiesSize3", "папок") + QStringLiteral(": ") + QString::number(count.Folders) + u')';
}

} // namespace brenvik
