#pragma once
// The folders a job works in below one folder: that folder, and the chain of folders below
// it to the one in hand, each opened from the one above it, never through a link. A job
// list goes depth first, so the next folder is mostly the one in hand or lies below it; a
// folder the list has left is closed (the deepest first), and what the job has to do with
// it once it is done is done then (OnLeave).

#include "platform/os/HeldFolder.h"

#include <QString>

#include <functional>
#include <vector>

namespace sorvak {

struct THeld {
    QString relative; // below the chain's root, names joined by "\" ("" for the root)
    os2::HeldFolder folder;
    bool made = false;  // the job made it: every entry in it is the job's
    os2::FolderId id;   // set by OnOpen where the job needs it
};

class TFolderChain {
public:
    // Told of each folder the chain leaves, before it is closed.
    std::function<void(THeld& held)> OnLeave;
    // Told of each folder Open opens on the way.
    std::function<void(THeld& held)> OnOpen;

    // Begins a chain at `root` (left first: the old chain's folders).
    THeld& Reset(os2::HeldFolder root, bool made);
    // Leaves every folder, the root last; quietly (no OnLeave) unless `leave`.
    void Clear(bool leave = true);
    bool Empty() const { return m_held.empty(); }
    // The root first, the one in hand last.
    const std::vector<THeld>& Folders() const { return m_held; }

    // Leaves the folders that do not hold `relative`; the folder `relative` when it is the one
    // in hand now, else nullptr.
    THeld* Find(const QString& relative);
    // Find, or else the folder opened from the deepest one in hand that holds it: nullptr when
    // one on the way is missing, no folder or a link (*failed: its relative path, *rc: why).
    THeld* Open(const QString& relative, QString* failed, os2::APIRET* rc);
    // A folder directly below the one in hand, as the job made or opened it.
    THeld& Push(const QString& relative, os2::HeldFolder folder, bool made);

private:
    void LeaveBack(bool leave);

    std::vector<THeld> m_held;
};

} // namespace sorvak
