#include "platform/os/MoveByRenaming.h"

#include "platform/os/HeldFolder.h"
#include "platform/os/Paths.h"

#include <vector>

namespace os2 {

qsizetype MoveByRenaming(const QStringList& entries, const QString& destination)
{
    HeldFolder into;
    if (entries.isEmpty() || into.Open(destination, true) != NO_ERROR)
        return 0;
    const FolderId intoId = into.Id();
    struct Planned {
        HeldFolder parent;
        QString name;
    };
    std::vector<Planned> planned;
    planned.reserve(size_t(entries.size()));
    for (const QString& entry : entries) {
        const QString name = NamePartOf(entry);
        HeldFolder parent;
        if (name.isEmpty() || parent.Open(FolderPartOf(entry), true, HeldFolder::Spelling::Listed) != NO_ERROR)
            return 0;
        const HeldEntry source = parent.Look(name);
        if (!source.present || source.device != intoId.device || parent.Id() == intoId)
            return 0;
        if (source.IsFolder() && into.LiesWithin({source.device, source.inode}))
            return 0;
        const HeldEntry there = into.Look(name);
        if (there.present || !there.readable)
            return 0;
        planned.push_back({std::move(parent), name});
    }
    qsizetype moved = 0;
    for (const Planned& p : planned) {
        if (p.parent.MoveTo(p.name, into, p.name) != NO_ERROR)
            break;
        ++moved;
    }
    return moved;
}

} // namespace os2
