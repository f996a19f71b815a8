/*
 * Keeps a stack of opened folders, root first, each one below the one before it. Find pops and
 * leaves (OnLeave) every folder that does not hold the asked path, deepest first. Open then opens
 * the remaining names one at a time from the deepest folder left, pushing each one and telling
 * OnOpen. Reset and Clear empty the stack the same way.
 */
#include "file-manager/sorvak/FolderChain.h"

#include <utility>

namespace sorvak {

namespace {

// Whether the folder `outer` holds `relative` (or is it).
bool Holds(const QString& outer, const QString& relative)
{
    // The root's empty path holds everything; otherwise a separator must follow the prefix: outer
    // "a\b" holds "a\b\c" but not "a\bc".
    return outer.isEmpty() || relative == outer
        || (relative.size() > outer.size() && relative.startsWith(outer) && relative.at(outer.size()) == u'\\');
}

} // namespace

THeld& TFolderChain::Reset(os2::HeldFolder root, bool made)
{
    Clear();
    m_held.push_back({QString(), std::move(root), made, {}});
    return m_held.back();
}

void TFolderChain::Clear(bool leave)
{
    while (!m_held.empty())
        LeaveBack(leave);
}

void TFolderChain::LeaveBack(bool leave)
{
    if (leave && OnLeave)
        OnLeave(m_held.back());
    m_held.pop_back();
}

THeld* TFolderChain::Find(const QString& relative)
{
    while (!m_held.empty() && !Holds(m_held.back().relative, relative))
        LeaveBack(true);
    return !m_held.empty() && m_held.back().relative == relative ? &m_held.back() : nullptr;
}

THeld* TFolderChain::Open(const QString& relative, QString* failed, os2::APIRET* rc)
{
    if (THeld* held = Find(relative))
        return held;
    // With no root left, nothing can be opened, and the whole path is reported missing.
    if (m_held.empty()) {
        *failed = relative;
        *rc = os2::ERROR_PATH_NOT_FOUND;
        return nullptr;
    }
    QString done = m_held.back().relative;
    // For example, with "a" in hand and "a\b\c" asked, mid(2) gives "b\c", and the loop opens "b"
    // and then "c".
    const QStringList names = relative.mid(done.isEmpty() ? 0 : done.size() + 1).split(u'\\');
    for (const QString& name : names) {
        done = done.isEmpty() ? name : done + u'\\' + name;
        os2::HeldFolder child;
        *rc = m_held.back().folder.OpenChild(name, &child);
        // Folders opened before the failure stay on the chain, and *failed names the first one
        // that could not be opened.
        if (*rc != os2::NO_ERROR) {
            *failed = done;
            return nullptr;
        }
        THeld& opened = Push(done, std::move(child), false);
        if (OnOpen)
            OnOpen(opened);
    }
    return &m_held.back();
}

THeld& TFolderChain::Push(const QString& relative, os2::HeldFolder folder, bool made)
{
    m_held.push_back({relative, std::move(folder), made, {}});
    return m_held.back();
}

} // namespace sorvak
