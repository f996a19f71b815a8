#include "platform/os/TreeCopy.h"

#include "platform/os/FileOps.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <memory>

namespace os2 {

namespace {

using FileKey = QPair<quint64, quint64>; // device, inode

class TreeCopier {
public:
    TreeCopier(ULONG options, const std::shared_ptr<HeldFolder>& root) : m_options(options), m_root(root) {}

    APIRET Copy(const HeldFolder& from, const HeldEntry& source, const std::shared_ptr<HeldFolder>& to,
                const HeldEntry& target)
    {
        if (source.IsFolder())
            return copyFolder(from, source, to, target);
        return copyEntry(from, source, to, target);
    }

private:
    // The first copy of a file with several names, where the later names are linked to. Its
    // folder is held only while the copy is inside it: a tree with a thousand such files
    // would otherwise hold a thousand folders open to its end. Later, it is opened again
    // from the copy's root, by the names that led to it, and must still be that folder.
    struct FirstCopy {
        std::weak_ptr<HeldFolder> folder;
        QStringList path; // below the copy's root
        FolderId folderId;
        QString name;
        uint64_t device = 0;
        uint64_t inode = 0;
    };

    // The folder of a first copy: the one in hand while the copy is in it, else opened again.
    APIRET firstCopyFolder(const FirstCopy& first, std::shared_ptr<HeldFolder>* folder) const
    {
        if ((*folder = first.folder.lock()))
            return NO_ERROR;
        HeldFolder at;
        const HeldFolder* parent = m_root.get();
        for (const QString& name : first.path) {
            HeldFolder child;
            if (const APIRET rc = parent->OpenChild(name, &child))
                return rc;
            at = std::move(child);
            parent = &at;
        }
        if (first.path.isEmpty())
            at = m_root->Duplicate();
        if (!at.IsOpen())
            return ERROR_TOO_MANY_OPEN_FILES;
        if (!(at.Id() == first.folderId))
            return ERROR_PATH_NOT_FOUND; // another folder took its name meanwhile
        *folder = std::make_shared<HeldFolder>(std::move(at));
        return NO_ERROR;
    }

    APIRET copyEntry(const HeldFolder& from, const HeldEntry& source, const std::shared_ptr<HeldFolder>& to,
                     const HeldEntry& target)
    {
        if (target.present && !(m_options & DCPY_EXISTING))
            return ERROR_ALREADY_EXISTS;
        // What is new is kept as `cp -a` keeps it; a file replaced keeps its own permissions
        // unless the source's are asked for.
        const ULONG options = (m_options & (DCPY_DURABLE | DCPY_AS_SOURCE))
                              | (target.present ? ULONG(DCPY_EXISTING) : ULONG(DCPY_AS_SOURCE));
        const bool severalNames = source.present && source.kind == FileKind::Regular && source.links > 1;
        const FileKey key{source.device, source.inode};
        if (severalNames) {
            if (const auto first = m_firstCopies.constFind(key); first != m_firstCopies.cend()) {
                std::shared_ptr<HeldFolder> folder;
                APIRET rc = firstCopyFolder(*first, &folder);
                if (rc == NO_ERROR)
                    rc = folder->LinkEntry(first->name, first->device, first->inode, *to, target, options);
                // Where no second name can be made (a file system without them, the first copy
                // gone), a copy of its own; with no descriptor left, not even that.
                if (rc == NO_ERROR || rc == ERROR_ALREADY_EXISTS || rc == ERROR_TOO_MANY_OPEN_FILES)
                    return rc;
            }
        }
        const APIRET rc = from.CopyEntry(source, *to, target, options);
        if (rc == NO_ERROR && severalNames && !m_firstCopies.contains(key)) {
            const HeldEntry copy = to->Look(target.name);
            if (copy.present && copy.kind == FileKind::Regular)
                m_firstCopies.insert(key, {to, m_path, to->Id(), target.name, copy.device, copy.inode});
        }
        return rc;
    }

    APIRET copyFolder(const HeldFolder& from, const HeldEntry& source, const std::shared_ptr<HeldFolder>& to,
                      const HeldEntry& target)
    {
        HeldFolder sourceFolder;
        if (const APIRET rc = from.OpenChild(source.name, &sourceFolder))
            return rc;
        const FolderId sourceId = sourceFolder.Id();
        if (m_made.contains({sourceId.device, sourceId.inode}))
            return ERROR_ACCESS_DENIED; // a folder into itself
        auto folder = std::make_shared<HeldFolder>();
        const bool fresh = !target.present;
        if (fresh) {
            if (const APIRET rc = to->MakeFolder(target.name, source, folder.get(), &sourceFolder))
                return rc;
            const FolderId made = folder->Id();
            m_made.insert({made.device, made.inode});
        } else {
            if (!(m_options & DCPY_EXISTING) || !target.IsFolder())
                return ERROR_ACCESS_DENIED;
            // Only the folder looked at, never one put in its place since.
            if (const APIRET rc = to->OpenChild(target.name, folder.get()))
                return rc;
            if (!(folder->Id() == FolderId{target.device, target.inode}))
                return ERROR_ACCESS_DENIED;
        }
        APIRET result = sourceFolder.UnnamedEntries().isEmpty() ? NO_ERROR : ERROR_INVALID_NAME;
        m_path.append(target.name);
        for (const QString& name : sourceFolder.Names()) {
            const HeldEntry entry = sourceFolder.Look(name);
            if (!entry.present)
                continue; // gone meanwhile
            // A folder this copy made holds only what it put there.
            const HeldEntry there = fresh ? folder->Free(name) : folder->Look(name);
            const APIRET rc = Copy(sourceFolder, entry, folder, there);
            if (rc != NO_ERROR && result == NO_ERROR)
                result = rc;
        }
        m_path.removeLast();
        if (fresh)
            folder->Finish();
        return result;
    }

    const ULONG m_options;
    const std::shared_ptr<HeldFolder> m_root; // the folder the copy goes into
    QStringList m_path;                       // of the folder being filled, below the root
    QHash<FileKey, FirstCopy> m_firstCopies;
    QSet<FileKey> m_made;
};

} // namespace

APIRET CopyTree(const HeldFolder& fromFolder, const HeldEntry& source, const HeldFolder& toFolder,
                const HeldEntry& target, ULONG options)
{
    if (!source.present)
        return ERROR_FILE_NOT_FOUND;
    const auto root = std::make_shared<HeldFolder>(toFolder.Duplicate());
    return TreeCopier(options, root).Copy(fromFolder, source, root, target);
}

} // namespace os2
