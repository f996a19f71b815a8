#include "platform/os/MoveByRenaming.h"

#include "platform/os/HeldFolder.h"
#include "platform/os/Paths.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <vector>

namespace os2 {

qsizetype MoveByRenaming(const QStringList& entries, const QString& destination)
{
    HeldFolder into;
    if (entries.isEmpty() || into.Open(destination, true) != NO_ERROR)
        return 0;
    const FolderId intoId = into.Id();
    // Each folder the entries are in is held once, however many entries it gives: a case of
    // thousands of files of one folder holds one descriptor, not one for each.
    std::vector<HeldFolder> parents;
    QHash<QString, size_t> parentOfPath;
    struct Planned {
        size_t parent;
        QString name;
        bool again; // the same entry as one before it (its folder spelt alike or not): moved with it
    };
    std::vector<Planned> planned;
    planned.reserve(size_t(entries.size()));
    QSet<QPair<QPair<uint64_t, uint64_t>, QString>> seen;
    for (const QString& entry : entries) {
        const QString name = NamePartOf(entry);
        if (name.isEmpty())
            return 0;
        const QString folder = FolderPartOf(entry);
        auto known = parentOfPath.constFind(folder);
        if (known == parentOfPath.constEnd()) {
            HeldFolder parent;
            if (parent.Open(folder, true, HeldFolder::Spelling::Listed) != NO_ERROR)
                return 0;
            known = parentOfPath.insert(folder, parents.size());
            parents.push_back(std::move(parent));
        }
        const HeldFolder& parent = parents.at(*known);
        const HeldEntry source = parent.Look(name);
        if (!source.present || source.device != intoId.device || parent.Id() == intoId)
            return 0;
        if (source.IsFolder() && into.LiesWithin({source.device, source.inode}))
            return 0;
        const FolderId parentId = parent.Id();
        const bool again = seen.contains({{parentId.device, parentId.inode}, name});
        if (!again) {
            const HeldEntry there = into.Look(name);
            if (there.present || !there.readable)
                return 0;
            seen.insert({{parentId.device, parentId.inode}, name});
        }
        planned.push_back({*known, name, again});
    }
    qsizetype moved = 0;
    for (const Planned& p : planned) {
        if (!p.again && parents.at(p.parent).MoveTo(p.name, into, p.name) != NO_ERROR)
            break;
        ++moved;
    }
    return moved;
}

} // namespace os2
