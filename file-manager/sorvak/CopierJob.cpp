#include "file-manager/sorvak/CopierJob.h"

#include "platform/os/CopyEngine.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/NameSkeleton.h"
#include "platform/os/NumberedNames.h"
#include "platform/os/Paths.h"
#include "settings/Translate.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <numeric>

namespace sorvak {

namespace {

QString NameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'\\') + 1);
}

// The folder part of a relative path ("" for a name of the entry's own folder).
QString FolderOfRelative(const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf(u'\\');
    return slash < 0 ? QString() : relative.left(slash);
}

QPair<quint64, quint64> Key(os2::FolderId id)
{
    return {id.device, id.inode};
}

// The codes whose words the report knows, in the order of their texts.
constexpr os2::APIRET ResultCodes[] = {
    os2::ERROR_FILE_NOT_FOUND, os2::ERROR_PATH_NOT_FOUND, os2::ERROR_ACCESS_DENIED, os2::ERROR_NOT_ENOUGH_MEMORY,
    os2::ERROR_INVALID_DRIVE, os2::ERROR_NOT_SAME_DEVICE, os2::ERROR_WRITE_FAULT, os2::ERROR_READ_FAULT,
    os2::ERROR_INVALID_PARAMETER, os2::ERROR_DISK_FULL, os2::ERROR_INVALID_NAME, os2::ERROR_ALREADY_EXISTS,
    os2::ERROR_FILENAME_EXCED_RANGE, os2::ERROR_NOT_SUPPORTED, os2::ERROR_DEV_NOT_EXIST,
};
constexpr int ReasonCount = TFailure::SpecialNotCopied + 1;

// A host name as a path of the suite shows it: a "\" in it spelt as the bytes a shown name
// spells, never a separator.
QString ShownHostName(QByteArrayView name)
{
    QString shown = os2::HostNameFromBytes(name);
    shown.replace(u'\\', QStringLiteral("\\x5C"));
    return shown;
}

// The path of what lies `below` an entry (host names joined by "/", "" for the entry itself),
// from the entry's path: a "\" in a name spelt as the bytes a shown name spells.
QString PathBelow(const QString& entryPath, QByteArrayView below)
{
    QString path = entryPath;
    if (below.isEmpty())
        return path;
    for (qsizetype from = 0; from <= below.size();) {
        qsizetype slash = below.indexOf('/', from);
        if (slash < 0)
            slash = below.size();
        path += u'\\' + ShownHostName(below.sliced(from, slash - from));
        from = slash + 1;
    }
    return path;
}

// The drive of an OS/2 path ("D:").
QString DriveOf(const QString& path)
{
    return path.left(2);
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
        {QStringLiteral("sorvakNotEmptied"), QStringLiteral("папка не пуста и не удалена")},
        {QStringLiteral("dlgErrorCode"), QStringLiteral("Код ошибки:")},
        {QStringLiteral("sorvakNotReadable"), QStringLiteral("нет права читать")},
        {QStringLiteral("sorvakInterrupted"),
         QStringLiteral("остановлено во время копирования; скопированная часть удалена")},
        {QStringLiteral("sorvakKeptReadOnly"),
         QStringLiteral("копия сделана, но исходный файл оставлен: он только для чтения")},
        {QStringLiteral("sorvakKeptNotDeleted"),
         QStringLiteral("копия сделана, но исходный файл оставлен: его не удалось удалить")},
        {QStringLiteral("sorvakKeptNotOnDisk"),
         QStringLiteral("копия сделана, но исходный файл оставлен: копию не удалось надёжно записать на диск")},
        {QStringLiteral("sorvakNotKeptTimes"), QStringLiteral("скопировано, но время изменения не сохранено")},
        {QStringLiteral("sorvakNotKeptOwnerOrMode"), QStringLiteral("скопировано, но владелец или права не сохранены")},
        {QStringLiteral("sorvakNotKeptAttributes"),
         QStringLiteral("скопировано, но расширенные атрибуты или списки доступа не сохранены")},
        {QStringLiteral("sorvakNoAttributesThere"),
         QStringLiteral("диск %1 не хранит расширенных атрибутов и списков доступа: скопировано без них")},
        {QStringLiteral("sorvakDiskFull"), QStringLiteral("не поместился: диск %1 заполнен; задание остановлено")},
        {QStringLiteral("sorvakNameWithBackslash"),
         QStringLiteral("не скопировано: имя содержит \\, которое путь не может передать")},
        {QStringLiteral("sorvakDeviceNotCopied"), QStringLiteral("файл устройства; не скопирован")},
        {QStringLiteral("sorvakSpecialNotCopied"),
         QStringLiteral("канал или сокет, которые этот диск не может хранить; не скопирован")},
        // The words of the result codes, in ResultCodes' order, then of any other.
        {QStringLiteral("sorvakCode2"), QStringLiteral("файл не найден")},
        {QStringLiteral("sorvakCode3"), QStringLiteral("папка не найдена")},
        {QStringLiteral("sorvakCode5"), QStringLiteral("доступ запрещён")},
        {QStringLiteral("sorvakCode8"), QStringLiteral("недостаточно памяти")},
        {QStringLiteral("sorvakCode15"), QStringLiteral("нет такого диска")},
        {QStringLiteral("sorvakCode17"), QStringLiteral("другой диск")},
        {QStringLiteral("sorvakCode29"), QStringLiteral("ошибка записи")},
        {QStringLiteral("sorvakCode30"), QStringLiteral("ошибка чтения")},
        {QStringLiteral("sorvakCode87"), QStringLiteral("неверный параметр")},
        {QStringLiteral("sorvakCode112"), QStringLiteral("диск заполнен")},
        {QStringLiteral("sorvakCode123"), QStringLiteral("недопустимое имя")},
        {QStringLiteral("sorvakCode183"), QStringLiteral("уже существует")},
        {QStringLiteral("sorvakCode206"), QStringLiteral("слишком длинное имя")},
        {QStringLiteral("sorvakCode50"), QStringLiteral("не поддерживается этим диском")},
        {QStringLiteral("sorvakCode55"), QStringLiteral("диска больше нет: он извлечён или отключён")},
        {QStringLiteral("sorvakCodeOther"), QStringLiteral("ошибка")},
    });
}

QString CodeText(os2::APIRET code, const QStringList& reasons)
{
    const auto* known = std::find(std::begin(ResultCodes), std::end(ResultCodes), code);
    const QString words = reasons.value(ReasonCount + int(known - std::begin(ResultCodes)));
    return words + QStringLiteral(" (") + reasons.at(TFailure::Failed) + u' ' + QString::number(code) + u')';
}

QString FailureText(const TFailure& failure, const QStringList& reasons, const QSet<QString>& twins)
{
    QString why;
    if (failure.Reason == TFailure::Failed)
        why = CodeText(failure.Code, reasons);
    else if (failure.Reason == TFailure::KeptNotDeleted)
        why = reasons.at(failure.Reason) + QStringLiteral(": ") + CodeText(failure.Code, reasons);
    else if (failure.Reason == TFailure::DiskFull || failure.Reason == TFailure::NoAttributesThere)
        why = reasons.at(failure.Reason).arg(failure.Where);
    else
        why = reasons.at(failure.Reason);
    const qsizetype name = failure.Path.lastIndexOf(u'\\') + 1;
    const QString shown = twins.contains(failure.Path.mid(name))
        ? os2::ShownName(failure.Path.left(name)) + os2::ShownTwinName(failure.Path.mid(name))
        : os2::ShownName(failure.Path);
    return shown + QStringLiteral(": ") + why;
}

TCopier::TCopier(TOperation op, bool overwrite, const brenvik::TJobList& list)
    : Rename([](const os2::HeldFolder& folder, const QString& name, const os2::HeldFolder& into,
                const QString& newName) { return folder.MoveTo(name, into, newName); })
    , RenameOver([](const os2::HeldFolder& folder, const QString& name, const os2::HeldFolder& into,
                    const os2::HeldEntry& existing) { return folder.MoveOver(name, into, existing); })
    , Copy([](const os2::HeldFolder& from, const os2::HeldEntry& source, const os2::HeldFolder& to,
              const os2::HeldEntry& target, os2::ULONG options, const os2::CopyProgress* progress) {
        return from.CopyEntry(source, to, target, options, progress);
    })
    , Link([](const os2::HeldFolder& folder, const QString& from, uint64_t device, uint64_t inode,
              const os2::HeldFolder& to, const os2::HeldEntry& target, os2::ULONG options) {
        return folder.LinkEntry(from, device, inode, to, target, options);
    })
    , FlushDrive([](const os2::HeldFolder& folder) { return folder.FlushFileSystem(); })
    , OnOneDrive([](const os2::HeldFolder& from, const os2::HeldFolder& into) { return from.Id().device == into.Id().device; })
    , m_op(op)
    , m_overwrite(overwrite)
    , m_list(list)
    , m_destination(list.Destination)
{
    // A large file moves the bar while it is copied, and a stop ends it there.
    m_progress.partDone = [this](int64_t bytes) {
        m_fileBytesDone = bytes;
        ShowProgress();
        if (OnPart)
            OnPart(bytes);
        return !m_stopRequested;
    };
    m_progress.notKept = [this](unsigned notKept) { m_notKept |= notKept; };
    // What no search could see was not copied.
    m_sources.OnLeave = [this](THeld& held) {
        if (m_op == TOperation::Copy)
            ReportUnnamed(held.folder);
    };
    // A folder the job made gets its owner, rights, attributes and times once the job has
    // left it.
    m_targets.OnLeave = [this](THeld& held) { Warn(held.folder.Path(), held.folder.Finish()); };
    m_targets.OnOpen = [this](THeld& held) {
        held.id = held.folder.Id();
        held.made = m_madeFolders.contains(Key(held.id));
    };

    m_finished = m_list.Entries.isEmpty();
    // Delete moves no bytes: its lines alone say how far it is.
    m_measured = m_op == TOperation::Delete;
    if (m_op != TOperation::Delete) {
        if (!m_destination.isEmpty() && !m_destination.endsWith(u'\\'))
            m_destination += u'\\';
        // Without a folder to go to, nothing can be put anywhere. The destination is a path
        // the user may have typed, or chosen through a link.
        if (!brenvik::IsDrivePath(m_destination) || m_into.folder.Open(m_destination, true) != os2::NO_ERROR) {
            Fail(m_destination, TFailure::NotAFolder);
            m_entry = int(m_list.Entries.size());
            m_finished = true;
        }
        m_into.id = m_into.folder.Id();
    }
    ShowProgress();
}

TCopier::~TCopier() = default;

const QSet<QString>& TCopier::TwinNames() const
{
    // Only a report names the entries: a job that has none does not look at each name.
    if (m_twinNamesFound)
        return m_twinNames;
    m_twinNamesFound = true;
    QHash<QString, QStringList> namesOfFolders;
    for (const brenvik::TJobEntry& entry : m_list.Entries) {
        namesOfFolders[FolderOfRelative(entry.Path)].append(NameOf(entry.Path));
        for (const brenvik::TJobContent& line : entry.Content)
            namesOfFolders[entry.Path + u'\\' + FolderOfRelative(line.Relative)].append(NameOf(line.Relative));
    }
    for (const QStringList& names : std::as_const(namesOfFolders))
        m_twinNames.unite(os2::NamesWithTwins(names));
    return m_twinNames;
}

QString TCopier::Current() const
{
    QMutexLocker lock(&m_currentMutex);
    return m_current;
}

void TCopier::SetCurrent(const QString& path)
{
    QMutexLocker lock(&m_currentMutex);
    m_current = path;
}

bool TCopier::Step()
{
    if (m_finished || m_entry >= m_list.Entries.size())
        return false;
    if (!m_measured && m_sizesWanted) {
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
    if (m_diskFull) {
        // Nothing more fits: every file after it would fail the same way.
        Stop();
        m_entry = int(m_list.Entries.size());
        ShowProgress();
        return false;
    }
    const auto lineDone = [this] {
        if (m_linesDone < int(m_lineBytes.size()))
            m_bytesDone += m_lineBytes[size_t(m_linesDone)];
        m_fileBytesDone = 0;
        m_fileBytes = 0;
        ++m_linesDone;
    };
    lineDone();
    // An entry moved or deleted whole (or one that failed) leaves its lines nothing to do:
    // they are done at once, not a step each.
    if (m_content == 0 && m_skipContent) {
        for (; m_content < entry.Content.size(); ++m_content)
            lineDone();
    }
    if (m_content >= entry.Content.size()) {
        EndEntry();
        ++m_entry;
        m_content = -1;
        if (m_entry >= m_list.Entries.size()) {
            FlushPending();
            // A file stopped inside was the last: the job is not done all the same.
            m_finished = !m_stopRequested;
        }
    }
    ShowProgress();
    return true;
}

void TCopier::Stop()
{
    m_targets.Clear();
    m_sources.Clear(false);
    FlushPending();
}

void TCopier::ShowProgress()
{
    // The share never goes back, whoever reads it: where the sizes, measured late, weigh the
    // lines done for less than the lines alone did, it holds until the bytes pass it.
    const auto raise = [this](int share) {
        if (share > m_perMille.load(std::memory_order_relaxed))
            m_perMille.store(share, std::memory_order_relaxed);
    };
    if (m_finished) {
        raise(1000);
        return;
    }
    if (!m_measured) {
        // Not measured: the lines, and of the line in hand its file's share of its bytes.
        const int64_t lines = LineCount();
        const int64_t inHand =
            m_fileBytes > 0 ? std::min<int64_t>(m_fileBytesDone, m_fileBytes) * 1000 / m_fileBytes : 0;
        raise(lines > 0 ? int(std::min<int64_t>(999, (int64_t(m_linesDone) * 1000 + inHand) / lines)) : 0);
        return;
    }
    const int64_t total = m_bytesTotal + int64_t(LineCount()) * ItemBytes;
    const int lines = m_linesDone;
    // Of the line in hand, what its file has copied so far, never more than it was measured.
    const int64_t partial =
        m_measured && lines < int(m_lineBytes.size()) ? std::min<int64_t>(m_fileBytesDone, m_lineBytes[size_t(lines)]) : 0;
    const int64_t done = m_bytesDone + partial + int64_t(lines) * ItemBytes;
    // Whole only once the job is.
    raise(total > 0 ? int(std::min<int64_t>(999, done * 1000 / total)) : 0);
}

void TCopier::Measure()
{
    // A slice of lines at a time, so that a stop is seen over a long list. Each file is looked
    // at once, in its folder held as the list goes.
    for (int n = 0; n < 256 && m_measureEntry < m_list.Entries.size(); ++n) {
        const brenvik::TJobEntry& entry = m_list.Entries.at(m_measureEntry);
        int64_t size = 0;
        if (m_measureContent < 0) {
            const QString parent = os2::FolderPartOf(entry.Path);
            if (parent != m_measureParentPath || !m_measureParent.IsOpen()) {
                m_measureParentPath = parent;
                m_measureParent.Open(parent, true, os2::HeldFolder::Spelling::Listed);
            }
            // A move on one drive is a rename, of the entry or of each file in it: no bytes
            // to count, and the progress goes by the lines alone.
            if (m_op == TOperation::Move && m_measureParent.IsOpen() && OnOneDrive(m_measureParent, m_into.folder)) {
                // Nor do its lines: each weighs as much as a line alone, and takes its place
                // among the sizes only when a line measured follows it.
                m_measureFolders.Clear(false);
                m_renamedLines += 1 + size_t(entry.Content.size());
                ++m_measureEntry;
                continue;
            } else if (!entry.Folder) {
                size = m_measureParent.Look(NameOf(entry.Path)).size;
            } else {
                os2::HeldFolder root;
                if (m_measureParent.OpenChild(NameOf(entry.Path), &root) == os2::NO_ERROR)
                    m_measureFolders.Reset(std::move(root), false);
                else
                    m_measureFolders.Clear(false);
            }
        } else if (const brenvik::TJobContent line = entry.Content.at(m_measureContent); !line.Folder) {
            QString failed;
            os2::APIRET rc = os2::NO_ERROR;
            if (THeld* held = m_measureFolders.Open(FolderOfRelative(line.Relative), &failed, &rc))
                size = held->folder.Look(NameOf(line.Relative)).size;
        }
        m_lineBytes.resize(m_lineBytes.size() + m_renamedLines, 0);
        m_renamedLines = 0;
        m_lineBytes.push_back(size);
        m_bytesTotal += size;
        if (++m_measureContent >= entry.Content.size()) {
            ++m_measureEntry;
            m_measureContent = -1;
        }
    }
    m_measured = m_measureEntry >= m_list.Entries.size();
    if (m_measured) {
        m_measureFolders.Clear(false);
        m_measureParent = os2::HeldFolder();
        // The lines done before the sizes were asked for count with their bytes.
        const size_t done = std::min(size_t(m_linesDone), m_lineBytes.size());
        m_bytesDone = std::accumulate(m_lineBytes.begin(), m_lineBytes.begin() + ptrdiff_t(done), int64_t(0));
    }
}

void TCopier::BeginEntry(const brenvik::TJobEntry& entry)
{
    SetCurrent(entry.Path);
    m_entryPath = entry.Path;
    m_target = m_destination + NameOf(entry.Path);
    m_replaceEntry = entry.Taken == brenvik::TNameTaken::Replace;
    m_keepBoth = entry.Taken == brenvik::TNameTaken::KeepBoth && m_op != TOperation::Delete;
    m_skipContent = true;
    m_skipped.clear();
    m_folders.clear();
    // Every operation acts on the entry within its folder, never on what a path leads to.
    if (!HoldParent(entry.Path))
        return;
    const QString name = NameOf(entry.Path);
    const os2::HeldEntry source = m_parent.Look(name);
    if (!source.present) {
        Fail(entry.Path, source.readable ? TFailure::NotFound : TFailure::NotReadable);
        return;
    }

    const bool keepBoth = m_keepBoth;
    if (!entry.Folder) {
        if (source.kind == os2::FileKind::Folder) {
            Fail(entry.Path, TFailure::NotAFile);
        } else if (m_op == TOperation::Delete) {
            DeleteEntry(entry, source);
        } else if (keepBoth) {
            // The first free name of the numbered ones, taken without replacing: a name
            // someone takes meanwhile passes to the next.
            KeepingBoth(entry.Path, name, [&](const QString& to) {
                m_target = m_destination + to;
                if (m_op == TOperation::Copy)
                    return CopyFile(m_parent, source, entry.Path, m_into, m_into.folder.Free(to), m_target);
                return MoveFile(m_parent, source, entry.Path, m_into, to, m_target);
            });
        } else if (m_parent.Id() == m_into.id) {
            Fail(entry.Path, TFailure::OntoItself);
        } else if (m_op == TOperation::Copy) {
            os2::HeldEntry there;
            if (TargetThere(m_into, source.name, m_target, &there))
                CopyFile(m_parent, source, entry.Path, m_into, there, m_target);
        } else {
            MoveFile(m_parent, source, entry.Path, m_into, source.name, m_target);
        }
        return;
    }

    // Never through a link: what it leads to is not what the list names.
    if (source.kind != os2::FileKind::Folder) {
        Fail(entry.Path, TFailure::NotAFolder);
        return;
    }
    if (m_op == TOperation::Delete) {
        DeleteEntry(entry, source);
        return;
    }
    if ((m_parent.Id() == m_into.id && !keepBoth) || m_into.folder.LiesWithin({source.device, source.inode})) {
        Fail(entry.Path, TFailure::IntoItself);
        return;
    }
    QString targetName = name;
    if (m_op == TOperation::Move) {
        // Whole, content and all, unless its name is taken there (the content then goes
        // into that folder, or, keeping both, the folder under a free name) or it is on
        // another drive.
        os2::APIRET rc = Rename(m_parent, name, m_into.folder, name);
        for (int64_t n = 2; keepBoth && rc == os2::ERROR_ALREADY_EXISTS && n <= MaxNumberedNames; ++n) {
            targetName = os2::NumberedName(name, n);
            rc = Rename(m_parent, name, m_into.folder, targetName);
        }
        if (rc == os2::NO_ERROR) {
            m_target = m_destination + targetName;
            NoteWritten(m_into, targetName);
            return;
        }
        // A drive that cannot rename the folder (a FAT stick through FUSE) gets it by copies.
        if (rc != os2::ERROR_ALREADY_EXISTS && rc != os2::ERROR_NOT_SAME_DEVICE && rc != os2::ERROR_NOT_SUPPORTED) {
            Fail(entry.Path, TFailure::Failed, rc);
            return;
        }
    }
    os2::HeldFolder root;
    if (const os2::APIRET rc = m_parent.OpenChild(name, &root)) {
        Fail(entry.Path, rc == os2::ERROR_ACCESS_DENIED ? TFailure::NotReadable : TFailure::NotAFolder);
        return;
    }
    m_sources.Reset(std::move(root), false);
    bool made = false;
    os2::HeldFolder target;
    if (keepBoth) {
        KeepingBoth(entry.Path, name, [&](const QString& to) {
            m_target = m_destination + to;
            target = FolderThere(m_into, source, to, m_target, &made, false);
            return target.IsOpen();
        });
    } else {
        target = FolderThere(m_into, source, name, m_target, &made);
    }
    if (!target.IsOpen()) {
        m_sources.Clear(false);
        return;
    }
    Adopt(m_targets.Reset(std::move(target), made), made);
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
    SetCurrent(source);
    const QString folderPart = FolderOfRelative(line.Relative);
    const os2::HeldFolder* folder = Held(folderPart);
    if (!folder)
        return; // reported
    const os2::HeldEntry found = folder->Look(NameOf(line.Relative));
    if (line.Folder) {
        if (!found.IsFolder()) {
            Fail(source, found.present ? TFailure::NotAFolder : found.readable ? TFailure::NotFound : TFailure::NotReadable);
            m_skipped.append(line.Relative);
            return;
        }
        if (!Held(line.Relative))
            return; // reported
        THeld* parent = Target(folderPart);
        bool made = false;
        os2::HeldFolder there = parent ? FolderThere(*parent, found, found.name, target, &made) : os2::HeldFolder();
        if (!there.IsOpen()) {
            m_skipped.append(line.Relative);
            return;
        }
        Adopt(m_targets.Push(line.Relative, std::move(there), made), made);
        m_folders.append(line.Relative);
        return;
    }
    if (!found.present) {
        Fail(source, found.readable ? TFailure::NotFound : TFailure::NotReadable);
    } else if (found.kind == os2::FileKind::Folder) {
        Fail(source, TFailure::NotAFile);
    } else if (THeld* into = Target(folderPart)) {
        if (m_op == TOperation::Move) {
            MoveFile(*folder, found, source, *into, found.name, target);
        } else {
            os2::HeldEntry there;
            if (TargetThere(*into, found.name, target, &there))
                CopyFile(*folder, found, source, *into, there, target);
        }
    }
}

void TCopier::EndEntry()
{
    // The folders made get their rights and times; a copy's sources are looked at a last
    // time for what could not be seen.
    m_targets.Clear();
    if (m_op == TOperation::Copy) {
        m_sources.Clear();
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
            m_sources.Clear(false);
            rc = m_parent.DeleteFolder(NameOf(m_entryPath));
        } else if (const os2::HeldFolder* folder = Held(FolderOfRelative(relative))) {
            rc = folder->DeleteFolder(NameOf(relative));
        } else {
            continue; // reported
        }
        if (rc != os2::NO_ERROR) {
            // What no path can name is left in it: each said.
            os2::HeldFolder kept;
            if (relative.isEmpty())
                m_parent.OpenChild(NameOf(m_entryPath), &kept);
            else if (const os2::HeldFolder* folder = Held(FolderOfRelative(relative)))
                folder->OpenChild(NameOf(relative), &kept);
            if (kept.IsOpen())
                ReportUnnamed(kept);
            Fail(relative.isEmpty() ? m_entryPath : m_entryPath + u'\\' + relative, TFailure::NotEmptied);
        }
    }
    m_sources.Clear(false);
}

void TCopier::DeleteEntry(const brenvik::TJobEntry& entry, const os2::HeldEntry& source)
{
    // What the list names below the entry, by host paths below it: its files, and its folders
    // (each of a "d" line, and each on the way to a line).
    QSet<QByteArray> files;
    QSet<QByteArray> folders;
    for (const brenvik::TJobContent& line : entry.Content) {
        QByteArray below;
        for (const QStringView name : QStringView(line.Relative).tokenize(u'\\')) {
            if (!below.isEmpty()) {
                folders.insert(below);
                below += '/';
            }
            below += os2::HostNameToBytes(name.toString());
        }
        (line.Folder ? folders : files).insert(below);
    }
    // Only what the list names goes, as the kind it names; what came since stays, silently
    // (the folder that keeps it says so), and so does a name no path can hold, told.
    m_removal.mayGo = [&](QByteArrayView below, bool folder) {
        if (below.isEmpty()) {
            if (folder != entry.Folder)
                Fail(entry.Path, folder ? TFailure::NotAFile : TFailure::NotAFolder);
            return folder == entry.Folder;
        }
        const QByteArray key = QByteArray::fromRawData(below.data(), below.size());
        if ((folder ? folders : files).contains(key))
            return true;
        if (below.sliced(below.lastIndexOf('/') + 1).contains('\\'))
            Fail(PathBelow(entry.Path, below), TFailure::NameWithBackslash);
        else if ((folder ? files : folders).contains(key))
            Fail(PathBelow(entry.Path, below), folder ? TFailure::NotAFile : TFailure::NotAFolder);
        return false;
    };
    m_removal.keepReadOnly = true;
    const auto belowOf = [&](const QByteArray& path) {
        return path.size() > source.host.size() ? QByteArrayView(path).sliced(source.host.size() + 1) : QByteArrayView();
    };
    // Each folder taken in hand is the line shown; each entry gone moves the bar, up to the
    // entry's last line, which the step itself counts.
    m_removal.entered = [&](const QByteArray& path) {
        const QString folder = PathBelow(entry.Path, belowOf(path));
        SetCurrent(folder);
        if (OnFolder)
            OnFolder(folder);
    };
    const int linesBefore = m_linesDone;
    const int linesMost = linesBefore + int(entry.Content.size());
    m_removal.gone = [&](const QByteArray&) {
        if (m_linesDone < linesMost) {
            ++m_linesDone;
            ShowProgress();
        }
    };
    m_parent.RemoveForGood(source, [&](const QByteArray& path, int error) {
        const QString at = PathBelow(entry.Path, belowOf(path));
        switch (error) {
        case ENOTEMPTY:
            Fail(at, TFailure::NotEmptied);
            break;
        case ENOTDIR:
            Fail(at, TFailure::NotAFolder);
            break;
        case EISDIR:
            Fail(at, TFailure::NotAFile);
            break;
        case EBUSY: // another disk, or a folder mounted again, is not deleted with the tree
            Fail(at, TFailure::Failed, os2::ERROR_ACCESS_DENIED);
            break;
        default:
            Fail(at, TFailure::Failed, os2::ResultFromErrno(error));
        }
    }, &m_removal);
    m_removal.mayGo = nullptr;
    m_removal.entered = nullptr;
    m_removal.gone = nullptr;
    m_linesDone = linesBefore;
}

bool TCopier::TargetThere(THeld& into, const QString& name, const QString& to, os2::HeldEntry* there)
{
    // In a folder the job made, every entry is the job's own: whatever took the name since
    // is never replaced, as the copy finds when it names its file.
    if (into.made) {
        *there = into.folder.Free(name);
        return true;
    }
    Tidy(into);
    *there = into.folder.Look(name);
    if (!there->present
        || ((m_overwrite || m_replaceEntry) && !m_keepBoth && there->kind != os2::FileKind::Folder && !WrittenByJob(into, name)))
        return true;
    Fail(to, TFailure::Exists);
    return false;
}

bool TCopier::CopyFile(const os2::HeldFolder& folder, const os2::HeldEntry& source, const QString& from, THeld& into,
                       const os2::HeldEntry& there, const QString& to, bool moving)
{
    const os2::APIRET linked = LinkToCopy(source, into, there, to);
    if (linked == os2::NO_ERROR) {
        NoteWritten(into, there.name);
        if (moving)
            MarkDirty(into);
        return true;
    }
    if (linked == os2::ERROR_ALREADY_EXISTS)
        return false; // reported; a move keeps its source
    m_progress.partBytes = PartBytes;
    m_notKept = 0;
    m_fileBytes = source.size;
    const os2::ULONG options = os2::DCPY_AS_SOURCE | (there.present ? os2::ULONG(os2::DCPY_EXISTING) : 0);
    const os2::APIRET rc = Copy(folder, source, into.folder, there, options, &m_progress);
    if (rc == os2::ERROR_ALREADY_EXISTS) {
        Fail(to, TFailure::Exists);
        return false;
    }
    if (rc == os2::ERROR_DISK_FULL) {
        Fail(from, TFailure::DiskFull, rc, DriveOf(to));
        m_diskFull = true;
        return false;
    }
    if (rc == os2::ERROR_NOT_SUPPORTED && source.kind == os2::FileKind::Other) {
        Fail(from, source.deviceFile ? TFailure::DeviceNotCopied : TFailure::SpecialNotCopied);
        return false;
    }
    if (rc != os2::NO_ERROR) {
        Fail(from, rc == os2::ERROR_INTERRUPT ? TFailure::Interrupted : TFailure::Failed, rc);
        return false;
    }
    NoteWritten(into, there.name);
    NoteCopy(source, into, there.name, to);
    Warn(to, m_notKept);
    if (moving)
        MarkDirty(into);
    return true;
}

os2::APIRET TCopier::LinkToCopy(const os2::HeldEntry& source, THeld& into, const os2::HeldEntry& there, const QString& to)
{
    if (source.kind != os2::FileKind::Regular || source.links < 2)
        return os2::ERROR_FILE_NOT_FOUND;
    const auto found = m_linkedCopies.constFind({source.device, source.inode});
    if (found == m_linkedCopies.constEnd())
        return os2::ERROR_FILE_NOT_FOUND;
    // The folder of the first copy, from the destination down, never through a link.
    const QStringList names = found->relative.split(u'\\');
    os2::HeldFolder folder = m_into.folder.Duplicate();
    for (qsizetype i = 0; i + 1 < names.size() && folder.IsOpen(); ++i) {
        os2::HeldFolder child;
        folder.OpenChild(names.at(i), &child);
        folder = std::move(child);
    }
    if (!folder.IsOpen())
        return os2::ERROR_PATH_NOT_FOUND;
    const os2::ULONG options = there.present ? os2::ULONG(os2::DCPY_EXISTING) : 0;
    const os2::APIRET rc = Link(folder, names.last(), found->device, found->inode, into.folder, there, options);
    // Reported as a copy would be: the name was taken meanwhile.
    if (rc == os2::ERROR_ALREADY_EXISTS)
        Fail(to, TFailure::Exists);
    return rc;
}

void TCopier::NoteCopy(const os2::HeldEntry& source, THeld& into, const QString& name, const QString& to)
{
    if (source.kind != os2::FileKind::Regular || source.links < 2 || !to.startsWith(m_destination))
        return;
    const os2::HeldEntry copy = into.folder.Look(name);
    if (copy.present)
        m_linkedCopies.insert({source.device, source.inode}, {to.mid(m_destination.size()), copy.device, copy.inode});
}

void TCopier::Warn(const QString& path, unsigned notKept)
{
    if (notKept & os2::NOT_KEPT_TIMES)
        Fail(path, TFailure::NotKeptTimes);
    if (notKept & os2::NOT_KEPT_OWNER_OR_MODE)
        Fail(path, TFailure::NotKeptOwnerOrMode);
    if (notKept & os2::NOT_KEPT_ATTRIBUTES)
        Fail(path, TFailure::NotKeptAttributes);
    if ((notKept & os2::NO_ATTRIBUTES_THERE) && !m_toldNoAttributes) {
        m_toldNoAttributes = true;
        Fail(path, TFailure::NoAttributesThere, 0, DriveOf(path));
    }
}

void TCopier::ReportUnnamed(const os2::HeldFolder& folder)
{
    for (const QByteArray& name : folder.UnnamedEntries()) {
        Fail(folder.PathOf(ShownHostName(name)), TFailure::NameWithBackslash);
    }
}

bool TCopier::MoveFile(const os2::HeldFolder& folder, const os2::HeldEntry& source, const QString& from, THeld& into,
                       const QString& name, const QString& to)
{
    os2::HeldEntry there;
    if (!TargetThere(into, name, to, &there))
        return false;
    // A rename keeps the file as it is (its inode, mode, other names) and needs no room: in
    // place of an existing file too, which it replaces in one step.
    const os2::APIRET rc = there.present ? RenameOver(folder, source.name, into.folder, there)
                                         : Rename(folder, source.name, into.folder, name);
    if (rc == os2::NO_ERROR) {
        NoteWritten(into, name);
        return true;
    }
    if (rc == os2::ERROR_ALREADY_EXISTS) {
        Fail(to, TFailure::Exists);
        return false;
    }
    if (rc != os2::ERROR_NOT_SAME_DEVICE) {
        Fail(from, TFailure::Failed, rc);
        return false;
    }
    // Between drives: a copy, and the source goes only once its copy is on the disk. The
    // copy reads the very entry of the held folder that is deleted then.
    if (!CopyFile(folder, source, from, into, there, to, true))
        return false;
    AddPending(folder, source.name, from, source.size);
    return true;
}

os2::HeldFolder TCopier::FolderThere(THeld& parent, const os2::HeldEntry& like, const QString& name, const QString& path,
                                     bool* made, bool merge)
{
    if (!parent.made)
        Tidy(parent);
    os2::HeldFolder folder;
    const os2::HeldFolder* likeFolder = m_sources.Empty() ? nullptr : &m_sources.Folders().back().folder;
    os2::APIRET rc = parent.folder.MakeFolder(name, like, &folder, likeFolder);
    *made = rc == os2::NO_ERROR;
    if (rc == os2::ERROR_ALREADY_EXISTS) {
        // A folder there takes the content too; anything else stays as it is.
        if (!merge || parent.folder.OpenChild(name, &folder) != os2::NO_ERROR)
            Fail(path, TFailure::Exists);
        return folder;
    }
    if (rc == os2::ERROR_DISK_FULL) {
        Fail(path, TFailure::DiskFull, rc, DriveOf(path));
        m_diskFull = true;
    } else if (rc != os2::NO_ERROR) {
        Fail(path, TFailure::Failed, rc);
    }
    return folder;
}

void TCopier::Adopt(THeld& held, bool made)
{
    m_targets.OnOpen(held);
    if (made) {
        held.made = true;
        m_madeFolders.insert(Key(held.id));
    }
}

THeld* TCopier::Target(const QString& relative)
{
    QString failed;
    os2::APIRET rc = os2::NO_ERROR;
    THeld* held = m_targets.Open(relative, &failed, &rc);
    if (!held && !m_targets.Empty()) {
        Fail(m_target + u'\\' + failed, TFailure::NotAFolder);
        m_skipped.append(failed);
    }
    return held;
}

void TCopier::Tidy(THeld& into)
{
    if (!m_tidied.contains(Key(into.id))) {
        m_tidied.insert(Key(into.id));
        into.folder.RemoveDeadCopies();
    }
}

bool TCopier::WrittenByJob(const THeld& into, const QString& name) const
{
    return m_written.contains(QByteArray::number(into.id.device) + ':' + QByteArray::number(into.id.inode) + '/'
                              + os2::HostNameToBytes(name));
}

void TCopier::NoteWritten(const THeld& into, const QString& name)
{
    // A folder the job made holds nothing else: what it wrote there needs no note.
    if (!into.made)
        m_written.insert(QByteArray::number(into.id.device) + ':' + QByteArray::number(into.id.inode) + '/'
                         + os2::HostNameToBytes(name));
}

void TCopier::MarkDirty(const THeld& into)
{
    // One folder of each file system the copies went onto: its flush takes everything
    // written there, the folders made on the way too.
    const bool marked = std::any_of(m_dirty.begin(), m_dirty.end(),
                                    [&](const THeld& dirty) { return dirty.id.device == into.id.device; });
    if (!marked)
        m_dirty.push_back({into.relative, into.folder.Duplicate(), into.made, into.id});
}

bool TCopier::HoldParent(const QString& path)
{
    const QString parent = os2::FolderPartOf(path);
    if (m_parent.IsOpen() && parent == m_parentPath)
        return true;
    m_parentPath = parent;
    if (m_parent.Open(parent, true, os2::HeldFolder::Spelling::Listed) != os2::NO_ERROR) {
        m_parentPath.clear();
        Fail(path, TFailure::NotFound);
        return false;
    }
    return true;
}

const os2::HeldFolder* TCopier::Held(const QString& relative)
{
    if (m_sources.Empty())
        return nullptr;
    QString failed;
    os2::APIRET rc = os2::NO_ERROR;
    if (THeld* held = m_sources.Open(relative, &failed, &rc))
        return &held->folder;
    // Missing, or turned into a link since the list was made: left alone.
    Fail(m_entryPath + u'\\' + failed, rc == os2::ERROR_ACCESS_DENIED ? TFailure::NotReadable : TFailure::NotAFolder);
    m_skipped.append(failed);
    return nullptr;
}

void TCopier::AddPending(const os2::HeldFolder& folder, const QString& name, const QString& path, int64_t bytes)
{
    if (m_pending.empty() || m_pending.back().folder.Path() != folder.Path()) {
        if (int(m_pending.size()) >= BatchFolders)
            FlushPending();
        m_pending.push_back({folder.Duplicate(), {}, {}});
    }
    m_pending.back().names.append(name);
    m_pending.back().paths.append(path);
    m_pendingBytes += bytes;
    if (++m_pendingFiles >= BatchFiles || m_pendingBytes >= BatchBytes)
        FlushPending();
}

void TCopier::FlushPending()
{
    if (m_pendingFiles > 0) {
        os2::APIRET flushed = os2::NO_ERROR;
        for (const THeld& folder : m_dirty) {
            if (const os2::APIRET rc = FlushDrive(folder.folder))
                flushed = rc;
        }
        // A copy that may not be on the disk keeps its source; so does a source that cannot
        // be deleted, and the report says why.
        for (const TPending& pending : m_pending) {
            for (qsizetype i = 0; i < pending.names.size(); ++i) {
                const QString& name = pending.names.at(i);
                const QString& path = pending.paths.at(i);
                if (flushed) {
                    Fail(path, TFailure::KeptNotOnDisk, flushed);
                } else if (const os2::APIRET rc = pending.folder.DeleteFile(name)) {
                    if (pending.folder.ReadOnly(name))
                        Fail(path, TFailure::KeptReadOnly, rc);
                    else
                        Fail(path, TFailure::KeptNotDeleted, rc);
                }
            }
        }
    }
    m_dirty.clear();
    m_pending.clear();
    m_pendingFiles = 0;
    m_pendingBytes = 0;
}

void TCopier::Fail(const QString& path, TFailure::TReason reason, os2::APIRET code, const QString& where)
{
    if (m_nameTaken && reason == TFailure::Exists) {
        *m_nameTaken = true;
        return;
    }
    m_failures.append({path, reason, code, where});
}

void TCopier::KeepingBoth(const QString& from, const QString& name, const std::function<bool(const QString& to)>& put)
{
    Tidy(m_into);
    for (int64_t n = 1; n <= MaxNumberedNames; ++n) {
        const QString to = os2::NumberedName(name, n);
        if (m_into.folder.Look(to).present)
            continue;
        bool taken = false;
        m_nameTaken = &taken;
        put(to);
        m_nameTaken = nullptr;
        if (!taken)
            return;
    }
    Fail(from, TFailure::Exists);
}

std::unique_ptr<QThread> StartJob(TCopier* copier)
{
    std::unique_ptr<QThread> job(QThread::create([copier] {
        while (!copier->StopRequested() && copier->Step()) {
        }
        if (copier->StopRequested())
            copier->Stop();
    }));
    job->start();
    return job;
}

int WindowDueMs(int elapsedMs, int perMille)
{
    if (perMille <= 0)
        return elapsedMs;
    const int64_t whole = int64_t(elapsedMs) * 1000 / perMille;
    if (whole > ShortJobMs)
        return elapsedMs;
    return int(std::clamp<int64_t>(whole * 3 / 2, elapsedMs, ShortJobMs));
}

QStringList ReportLines(const TCopier& copier, bool stopped)
{
    QStringList lines;
    if (!copier.Failures().isEmpty()) {
        const QStringList reasons = FailureReasonTexts();
        for (const TFailure& failure : copier.Failures())
            lines.append(FailureText(failure, reasons, copier.TwinNames()));
    }
    if (stopped)
        lines.append(qor::Translate("sorvakStopped", "Остановлено: остальное не выполнено"));
    return lines;
}

} // namespace sorvak
