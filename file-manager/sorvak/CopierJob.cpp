#include "file-manager/sorvak/CopierJob.h"

#include "platform/os/CopyInProgress.h"
#include "platform/os/CopyProgress.h"
#include "platform/os/DirSearch.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "settings/Translate.h"

namespace sorvak {

namespace {

struct Found {
    bool present = false;
    os2::FileKind kind = os2::FileKind::Regular;
    os2::FileKind target = os2::FileKind::Regular; // where a link leads; else `kind`
    bool isFolder() const { return present && kind == os2::FileKind::Folder; }
};

QString NameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'\\') + 1);
}

// What stands at a path, the entry itself (a link is a link). A search takes "*" and "?"
// as wildcards: of what such a name matches, only the entry of that very name counts.
Found Look(const QString& path)
{
    const QString name = NameOf(path);
    const bool pattern = name.contains(u'*') || name.contains(u'?');
    os2::DirSearch search;
    for (os2::APIRET rc = search.first(path, os2::FILE_ANY_PRESENT); rc == os2::NO_ERROR; rc = search.next()) {
        const os2::FileFindBuf& entry = search.entry();
        if (!pattern || entry.name == name)
            return {true, entry.kind, entry.targetKind};
    }
    return {};
}

// The folder part of a relative path ("" for a name of the entry's own folder).
QString FolderOfRelative(const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf(u'\\');
    return slash < 0 ? QString() : relative.left(slash);
}

// The full path without a final "\" (a drive's root keeps it), as the file system compares
// them: without regard to case.
QString Comparable(const QString& path)
{
    QString full = os2::FullPath(path);
    if (full.size() > 3 && full.endsWith(u'\\'))
        full.chop(1);
    return full.toUpper();
}

bool SamePath(const QString& a, const QString& b)
{
    return Comparable(a) == Comparable(b);
}

// Whether `inner` is `outer` or lies below it, by name or through a link.
bool Inside(const QString& inner, const QString& outer)
{
    const QString in = Comparable(inner);
    const QString out = Comparable(outer);
    return in == out || in.startsWith(out.endsWith(u'\\') ? out : out + u'\\') || os2::IsWithinFolder(inner, outer);
}

} // namespace

QStringList FailureReasonTexts()
{
    return qor::TranslateAll({
        {QStringLiteral("sorvakNotFound"), QStringLiteral("не найдено")},
        {QStringLiteral("sorvakNotAFile"), QStringLiteral("это папка, а не файл")},
        {QStringLiteral("sorvakNotAFolder"), QStringLiteral("это не папка")},
        {QStringLiteral("sorvakExists"), QStringLiteral("уже существует и не заменён")},
        {QStringLiteral("sorvakOntoItself"), QStringLiteral("файл нельзя копировать на него самого")},
        {QStringLiteral("sorvakIntoItself"), QStringLiteral("папку нельзя поместить в неё саму")},
        {QStringLiteral("sorvakNotWhole"), QStringLiteral("папка скопирована не целиком")},
        {QStringLiteral("sorvakNotEmptied"), QStringLiteral("папка не пуста и не удалена")},
        {QStringLiteral("dlgErrorCode"), QStringLiteral("Код ошибки:")},
    });
}

QString FailureText(const TFailure& failure, const QStringList& reasons)
{
    QString why = reasons.at(failure.Reason);
    if (failure.Reason == TFailure::Failed)
        why += u' ' + QString::number(failure.Code);
    return os2::ShownName(failure.Path) + QStringLiteral(": ") + why;
}

TCopier::TCopier(TOperation op, bool overwrite, const brenvik::TJobList& list)
    : Rename([](const os2::HeldFolder& folder, const QString& name, const QString& to) { return folder.MoveTo(name, to); })
    , Copy([](const os2::HeldFolder& from, const os2::HeldEntry& source, const os2::HeldFolder& to,
              const os2::HeldEntry& target, os2::ULONG options) { return from.CopyEntry(source, to, target, options); })
    , FlushFolder(os2::FlushFolder)
    , m_op(op)
    , m_overwrite(overwrite)
    , m_list(list)
    , m_destination(list.Destination)
{
    // Delete moves no bytes: its lines alone say how far it is.
    m_measured = m_op == TOperation::Delete;
    if (m_op == TOperation::Delete)
        return;
    if (!m_destination.isEmpty() && !m_destination.endsWith(u'\\'))
        m_destination += u'\\';
    // Without a folder to go to, nothing can be put anywhere. A drive's root is no entry of
    // a folder; any other destination must be a folder, or lead to one.
    bool there = brenvik::IsDrivePath(m_destination);
    if (there && m_destination.size() > 3) {
        const Found found = Look(m_destination.chopped(1));
        there = found.present && found.target == os2::FileKind::Folder;
    }
    if (!there) {
        Fail(m_destination, TFailure::NotAFolder);
        m_entry = int(m_list.Entries.size());
    }
    // A large file moves the bar while it is copied, not only once it is done.
    os2::SetCopyProgress([this](int64_t bytes) {
        m_fileBytesDone = bytes;
        if (OnFileProgress)
            OnFileProgress();
    });
}

TCopier::~TCopier()
{
    os2::SetCopyProgress({});
}

bool TCopier::Step()
{
    if (Finished())
        return false;
    if (!m_measured) {
        Measure();
        return true;
    }
    const brenvik::TJobEntry& entry = m_list.Entries.at(m_entry);
    if (m_content < 0) {
        BeginEntry(entry);
        m_content = 0;
    } else {
        ContentLine(entry, entry.Content.at(m_content));
        ++m_content;
    }
    if (m_linesDone < int(m_lineBytes.size()))
        m_bytesDone += m_lineBytes[size_t(m_linesDone)];
    m_fileBytesDone = 0;
    ++m_linesDone;
    if (m_content >= entry.Content.size()) {
        EndEntry();
        ++m_entry;
        m_content = -1;
        if (Finished())
            FlushPending();
    }
    return true;
}

void TCopier::Stop()
{
    FlushPending();
}

int TCopier::PerMille() const
{
    if (Finished())
        return 1000;
    const int64_t total = m_bytesTotal + int64_t(LineCount()) * ItemBytes;
    // Of the line in hand, what its file has copied so far, never more than it was measured.
    const int64_t partial = m_linesDone < int(m_lineBytes.size())
        ? std::min(m_fileBytesDone, m_lineBytes[size_t(m_linesDone)])
        : 0;
    const int64_t done = m_bytesDone + partial + int64_t(m_linesDone) * ItemBytes;
    return total > 0 ? int(std::min<int64_t>(1000, done * 1000 / total)) : 0;
}

void TCopier::Measure()
{
    // A slice of lines at a time, so that the window stays responsive over a long list.
    for (int n = 0; n < 256 && m_measureEntry < m_list.Entries.size(); ++n) {
        const brenvik::TJobEntry& entry = m_list.Entries.at(m_measureEntry);
        const bool file = m_measureContent < 0 ? !entry.Folder : !entry.Content.at(m_measureContent).Folder;
        int64_t size = 0;
        if (file) {
            // One look at each file, in its folder held while the list stays in it.
            const QString path = m_measureContent < 0
                                     ? entry.Path
                                     : entry.Path + u'\\' + entry.Content.at(m_measureContent).Relative;
            if (const os2::HeldFolder* folder = HoldPath(&m_measureFolder, os2::FolderPartOf(path), true))
                size = folder->Look(NameOf(path)).size;
        }
        m_lineBytes.push_back(size);
        m_bytesTotal += size;
        if (++m_measureContent >= entry.Content.size()) {
            ++m_measureEntry;
            m_measureContent = -1;
        }
    }
    m_measured = m_measureEntry >= m_list.Entries.size();
    if (m_measured)
        m_measureFolder = TFolderByPath();
}

void TCopier::BeginEntry(const brenvik::TJobEntry& entry)
{
    m_current = entry.Path;
    m_entryPath = entry.Path;
    m_target = m_destination + NameOf(entry.Path);
    m_skipContent = true;
    m_skipped.clear();
    m_folders.clear();
    m_chain.clear();
    m_root = os2::HeldFolder();
    // Every operation acts on the entry within its folder, never on what a path leads to.
    if (!HoldParent(entry.Path))
        return;
    const QString name = NameOf(entry.Path);
    const os2::HeldEntry source = m_parent.Look(name);
    if (!source.present) {
        Fail(entry.Path, TFailure::NotFound);
        return;
    }

    if (!entry.Folder) {
        if (source.kind == os2::FileKind::Folder) {
            Fail(entry.Path, TFailure::NotAFile);
        } else if (m_op == TOperation::Delete) {
            if (const os2::APIRET rc = m_parent.DeleteFile(name))
                Fail(entry.Path, TFailure::Failed, rc);
        } else if (SamePath(m_target, entry.Path)) {
            Fail(entry.Path, TFailure::OntoItself);
        } else if (m_op == TOperation::Copy) {
            CopyFile(m_parent, source, entry.Path, m_target);
        } else {
            MoveFile(m_parent, source, entry.Path, m_target);
        }
        return;
    }

    // Never through a link: what it leads to is not what the list names.
    if (source.kind != os2::FileKind::Folder) {
        Fail(entry.Path, TFailure::NotAFolder);
        return;
    }
    if (m_op != TOperation::Delete && Inside(m_target, entry.Path)) {
        Fail(entry.Path, TFailure::IntoItself);
        return;
    }
    if (m_op == TOperation::Move && !Look(m_target).present) {
        const os2::APIRET rc = Rename(m_parent, name, m_target);
        if (rc == os2::NO_ERROR)
            return; // moved whole, content and all
        if (rc != os2::ERROR_NOT_SAME_DEVICE) {
            Fail(entry.Path, TFailure::Failed, rc);
            return;
        }
    }
    if (m_parent.OpenChild(name, &m_root) != os2::NO_ERROR) {
        Fail(entry.Path, TFailure::NotAFolder);
        return;
    }
    if (m_op != TOperation::Delete && !FolderThere(m_target))
        return;
    m_folders.append(QString());
    m_skipContent = false;
}

void TCopier::ContentLine(const brenvik::TJobEntry& entry, const brenvik::TJobContent& line)
{
    if (m_skipContent)
        return;
    for (const QString& left : std::as_const(m_skipped)) {
        if (line.Relative.startsWith(left + u'\\'))
            return;
    }
    const QString source = entry.Path + u'\\' + line.Relative;
    const QString target = m_target + u'\\' + line.Relative;
    m_current = source;
    const os2::HeldFolder* folder = Held(FolderOfRelative(line.Relative));
    if (!folder)
        return; // reported
    const QString name = NameOf(line.Relative);
    const os2::HeldEntry found = folder->Look(name);
    if (line.Folder) {
        if (!found.IsFolder()) {
            Fail(source, found.present ? TFailure::NotAFolder : TFailure::NotFound);
            m_skipped.append(line.Relative);
        } else if (!Held(line.Relative)) {
            // reported
        } else if (m_op != TOperation::Delete && !FolderThere(target)) {
            m_skipped.append(line.Relative);
        } else {
            m_folders.append(line.Relative);
        }
        return;
    }
    if (!found.present) {
        Fail(source, TFailure::NotFound);
    } else if (found.kind == os2::FileKind::Folder) {
        Fail(source, TFailure::NotAFile);
    } else if (m_op == TOperation::Copy) {
        CopyFile(*folder, found, source, target);
    } else if (m_op == TOperation::Move) {
        MoveFile(*folder, found, source, target);
    } else if (const os2::APIRET rc = folder->DeleteFile(name)) {
        Fail(source, TFailure::Failed, rc);
    }
}

void TCopier::EndEntry()
{
    if (m_op == TOperation::Copy) {
        // What no search could see was not copied.
        for (const QString& relative : std::as_const(m_folders)) {
            const QString folder = relative.isEmpty() ? m_entryPath : m_entryPath + u'\\' + relative;
            os2::ULONG unnamed = 0;
            if (os2::CountUnnamedEntries(folder, &unnamed) != os2::NO_ERROR || unnamed > 0)
                Fail(folder, TFailure::NotWhole);
        }
        m_chain.clear();
        m_root = os2::HeldFolder();
        return;
    }
    // A folder of a move goes only once the copies of what it held are on the disk.
    if (!m_folders.isEmpty())
        FlushPending();
    // The deepest first: a folder goes once it is empty, never with what it still holds.
    for (qsizetype i = m_folders.size() - 1; i >= 0; --i) {
        const QString& relative = m_folders.at(i);
        os2::APIRET rc = os2::NO_ERROR;
        if (relative.isEmpty()) {
            rc = m_parent.DeleteFolder(NameOf(m_entryPath));
        } else if (const os2::HeldFolder* folder = Held(FolderOfRelative(relative))) {
            rc = folder->DeleteFolder(NameOf(relative));
        } else {
            continue; // reported
        }
        if (rc != os2::NO_ERROR)
            Fail(relative.isEmpty() ? m_entryPath : m_entryPath + u'\\' + relative, TFailure::NotEmptied);
    }
    m_chain.clear();
    m_root = os2::HeldFolder();
}

bool TCopier::CopyFile(const os2::HeldFolder& folder, const os2::HeldEntry& source, const QString& from,
                       const QString& to, os2::ULONG durable)
{
    const QString into = os2::FolderPartOf(to);
    Tidy(into);
    const os2::HeldFolder* target = HoldPath(&m_into, into, into == m_destination);
    if (!target) {
        Fail(from, TFailure::Failed, os2::ERROR_PATH_NOT_FOUND);
        return false;
    }
    os2::APIRET rc = os2::NO_ERROR;
    const os2::HeldEntry there = target->Look(NameOf(to));
    if (there.present) {
        if (!m_overwrite) {
            Fail(to, TFailure::Exists);
            return false;
        }
        // A link there is replaced, never written through: what it leads to may lie
        // anywhere, outside the destination.
        if (there.kind == os2::FileKind::Link && source.kind != os2::FileKind::Link) {
            rc = target->DeleteFile(there.name);
            if (rc == os2::NO_ERROR)
                rc = Copy(folder, source, *target, target->Look(there.name), durable);
        } else {
            rc = Copy(folder, source, *target, there, os2::DCPY_EXISTING | durable);
        }
    } else {
        rc = Copy(folder, source, *target, there, durable);
    }
    if (rc != os2::NO_ERROR) {
        Fail(from, TFailure::Failed, rc);
        return false;
    }
    if (durable && !m_dirty.contains(into))
        m_dirty.append(into);
    return true;
}

bool TCopier::MoveFile(const os2::HeldFolder& folder, const os2::HeldEntry& source, const QString& from,
                       const QString& to)
{
    const os2::HeldFolder* target = HoldPath(&m_into, os2::FolderPartOf(to), os2::FolderPartOf(to) == m_destination);
    const bool replacing = target && target->Look(NameOf(to)).present;
    if (replacing && !m_overwrite) {
        Fail(to, TFailure::Exists);
        return false;
    }
    if (!replacing) {
        const os2::APIRET rc = Rename(folder, source.name, to);
        if (rc == os2::NO_ERROR)
            return true;
        if (rc != os2::ERROR_NOT_SAME_DEVICE) {
            Fail(from, TFailure::Failed, rc);
            return false;
        }
    }
    // A rename never replaces, nor crosses drives: a copy, and the source goes only once
    // its copy is on the disk. The copy reads the very entry of the held folder that is
    // deleted then.
    if (!CopyFile(folder, source, from, to, os2::DCPY_DURABLE))
        return false;
    AddPending(folder, source.name, from);
    return true;
}

bool TCopier::FolderThere(const QString& path)
{
    const Found found = Look(path);
    if (found.isFolder())
        return true;
    if (found.present) {
        Fail(path, TFailure::Exists);
        return false;
    }
    const QString parent = os2::FolderPartOf(path);
    Tidy(parent);
    if (const os2::APIRET rc = os2::DosCreateDir(path)) {
        Fail(path, TFailure::Failed, rc);
        return false;
    }
    // A new folder holds no leftovers; the one it was made in must be flushed before a
    // move deletes what it copied into it.
    m_cleaned.insert(path + u'\\');
    if (m_op == TOperation::Move && !m_dirty.contains(parent))
        m_dirty.append(parent);
    return true;
}

void TCopier::Tidy(const QString& folder)
{
    if (!m_cleaned.contains(folder)) {
        m_cleaned.insert(folder);
        os2::RemoveDeadCopies(folder);
    }
}

const os2::HeldFolder* TCopier::HoldPath(TFolderByPath* at, const QString& path, bool throughLink)
{
    if (at->path != path || !at->folder.IsOpen()) {
        at->path = path;
        if (at->folder.Open(path, throughLink) != os2::NO_ERROR)
            return nullptr;
    }
    return &at->folder;
}

bool TCopier::HoldParent(const QString& path)
{
    const QString parent = os2::FolderPartOf(path);
    if (m_parent.IsOpen() && parent == m_parentPath)
        return true;
    m_parentPath = parent;
    if (m_parent.Open(parent, true) != os2::NO_ERROR) {
        m_parentPath.clear();
        Fail(path, TFailure::NotFound);
        return false;
    }
    return true;
}

const os2::HeldFolder* TCopier::Held(const QString& relative)
{
    if (relative.isEmpty())
        return m_root.IsOpen() ? &m_root : nullptr;
    // The chain runs from the entry's folder to the last folder used; the list goes depth
    // first, so the next folder is mostly that one or lies below it.
    while (!m_chain.empty() && relative != m_chain.back().first
           && !relative.startsWith(m_chain.back().first + u'\\'))
        m_chain.pop_back();
    if (!m_chain.empty() && m_chain.back().first == relative)
        return &m_chain.back().second;
    QString done = m_chain.empty() ? QString() : m_chain.back().first;
    const QStringList names = relative.mid(done.isEmpty() ? 0 : done.size() + 1).split(u'\\');
    for (const QString& name : names) {
        const os2::HeldFolder& parent = m_chain.empty() ? m_root : m_chain.back().second;
        done = done.isEmpty() ? name : done + u'\\' + name;
        os2::HeldFolder child;
        if (!parent.IsOpen() || parent.OpenChild(name, &child) != os2::NO_ERROR) {
            // Missing, or turned into a link since the list was made: left alone.
            Fail(m_entryPath + u'\\' + done, TFailure::NotAFolder);
            m_skipped.append(done);
            return nullptr;
        }
        m_chain.emplace_back(done, std::move(child));
    }
    return &m_chain.back().second;
}

void TCopier::AddPending(const os2::HeldFolder& folder, const QString& name, const QString& path)
{
    if (!m_pendingFolder.IsOpen() || m_pendingFolder.Path() != folder.Path()) {
        FlushPending();
        m_pendingFolder = folder.Duplicate();
    }
    m_pendingNames.append(name);
    m_pendingPaths.append(path);
}

void TCopier::FlushPending()
{
    if (!m_pendingNames.isEmpty()) {
        os2::APIRET flushed = os2::NO_ERROR;
        for (const QString& folder : std::as_const(m_dirty)) {
            if (const os2::APIRET rc = FlushFolder(folder))
                flushed = rc;
        }
        m_dirty.clear();
        // A copy that may not be on the disk keeps its source.
        for (qsizetype i = 0; i < m_pendingNames.size(); ++i) {
            const os2::APIRET rc = flushed ? flushed : m_pendingFolder.DeleteFile(m_pendingNames.at(i));
            if (rc != os2::NO_ERROR)
                Fail(m_pendingPaths.at(i), TFailure::Failed, rc);
        }
    }
    m_pendingNames.clear();
    m_pendingPaths.clear();
    m_pendingFolder = os2::HeldFolder();
}

void TCopier::Fail(const QString& path, TFailure::TReason reason, os2::APIRET code)
{
    m_failures.append({path, reason, code});
}

} // namespace sorvak
