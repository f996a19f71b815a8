#include "file-manager/sorvak/CopierJob.h"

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
    : Rename(os2::DosMove)
    , m_op(op)
    , m_overwrite(overwrite)
    , m_list(list)
    , m_destination(list.Destination)
{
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
}

bool TCopier::Step()
{
    if (Finished())
        return false;
    const brenvik::TJobEntry& entry = m_list.Entries.at(m_entry);
    if (m_content < 0) {
        BeginEntry(entry);
        m_content = 0;
    } else {
        ContentLine(entry, entry.Content.at(m_content));
        ++m_content;
    }
    ++m_linesDone;
    if (m_content >= entry.Content.size()) {
        EndEntry();
        ++m_entry;
        m_content = -1;
    }
    return true;
}

void TCopier::BeginEntry(const brenvik::TJobEntry& entry)
{
    m_current = entry.Path;
    m_target = m_destination + NameOf(entry.Path);
    m_skipContent = true;
    m_skipped.clear();
    m_folders.clear();
    const Found source = Look(entry.Path);
    if (!source.present) {
        Fail(entry.Path, TFailure::NotFound);
        return;
    }

    if (!entry.Folder) {
        if (source.kind == os2::FileKind::Folder) {
            Fail(entry.Path, TFailure::NotAFile);
        } else if (m_op == TOperation::Delete) {
            if (const os2::APIRET rc = os2::DosDelete(entry.Path))
                Fail(entry.Path, TFailure::Failed, rc);
        } else if (SamePath(m_target, entry.Path)) {
            Fail(entry.Path, TFailure::OntoItself);
        } else if (m_op == TOperation::Copy) {
            CopyFile(entry.Path, m_target);
        } else {
            MoveFile(entry.Path, m_target);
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
        const os2::APIRET rc = Rename(entry.Path, m_target);
        if (rc == os2::NO_ERROR)
            return; // moved whole, content and all
        if (rc != os2::ERROR_NOT_SAME_DEVICE) {
            Fail(entry.Path, TFailure::Failed, rc);
            return;
        }
    }
    if (m_op != TOperation::Delete && !FolderThere(m_target))
        return;
    m_folders.append(entry.Path);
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
    const Found found = Look(source);
    if (line.Folder) {
        if (!found.isFolder()) {
            Fail(source, found.present ? TFailure::NotAFolder : TFailure::NotFound);
            m_skipped.append(line.Relative);
        } else if (m_op != TOperation::Delete && !FolderThere(target)) {
            m_skipped.append(line.Relative);
        } else {
            m_folders.append(source);
        }
        return;
    }
    if (!found.present) {
        Fail(source, TFailure::NotFound);
    } else if (found.kind == os2::FileKind::Folder) {
        Fail(source, TFailure::NotAFile);
    } else if (m_op == TOperation::Delete) {
        if (const os2::APIRET rc = os2::DosDelete(source))
            Fail(source, TFailure::Failed, rc);
    } else if (m_op == TOperation::Copy) {
        CopyFile(source, target);
    } else {
        MoveFile(source, target);
    }
}

void TCopier::EndEntry()
{
    if (m_op == TOperation::Copy) {
        // What no search could see was not copied.
        for (const QString& folder : std::as_const(m_folders)) {
            os2::ULONG unnamed = 0;
            if (os2::CountUnnamedEntries(folder, &unnamed) != os2::NO_ERROR || unnamed > 0)
                Fail(folder, TFailure::NotWhole);
        }
        return;
    }
    // The deepest first: a folder goes once it is empty, never with what it still holds.
    for (qsizetype i = m_folders.size() - 1; i >= 0; --i) {
        if (os2::DosDeleteDir(m_folders.at(i)) != os2::NO_ERROR)
            Fail(m_folders.at(i), TFailure::NotEmptied);
    }
}

bool TCopier::CopyFile(const QString& from, const QString& to)
{
    os2::APIRET rc = os2::NO_ERROR;
    const Found there = Look(to);
    if (there.present) {
        if (!m_overwrite) {
            Fail(to, TFailure::Exists);
            return false;
        }
        // A link there is replaced, never written through: what it leads to may lie
        // anywhere, outside the destination.
        if (there.kind == os2::FileKind::Link && Look(from).kind != os2::FileKind::Link) {
            rc = os2::DosDelete(to);
            if (rc == os2::NO_ERROR)
                rc = os2::DosCopy(from, to, 0);
        } else {
            rc = os2::DosCopy(from, to, os2::DCPY_EXISTING);
        }
    } else {
        rc = os2::DosCopy(from, to, 0);
    }
    if (rc != os2::NO_ERROR)
        Fail(from, TFailure::Failed, rc);
    return rc == os2::NO_ERROR;
}

bool TCopier::MoveFile(const QString& from, const QString& to)
{
    const bool replacing = Look(to).present;
    if (replacing && !m_overwrite) {
        Fail(to, TFailure::Exists);
        return false;
    }
    if (!replacing) {
        const os2::APIRET rc = Rename(from, to);
        if (rc == os2::NO_ERROR)
            return true;
        if (rc != os2::ERROR_NOT_SAME_DEVICE) {
            Fail(from, TFailure::Failed, rc);
            return false;
        }
    }
    // A rename never replaces, nor crosses drives: a copy, and the source goes only once
    // its copy is there.
    if (!CopyFile(from, to))
        return false;
    if (const os2::APIRET rc = os2::DosDelete(from)) {
        Fail(from, TFailure::Failed, rc);
        return false;
    }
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
    if (const os2::APIRET rc = os2::DosCreateDir(path)) {
        Fail(path, TFailure::Failed, rc);
        return false;
    }
    return true;
}

void TCopier::Fail(const QString& path, TFailure::TReason reason, os2::APIRET code)
{
    m_failures.append({path, reason, code});
}

} // namespace sorvak
