#include "file-manager/JobList.h"

#include "platform/os/DirSearch.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {

constexpr QByteArrayView fileMark("f ");
constexpr QByteArrayView folderMark("b ");
constexpr QByteArrayView subfolderMark("d ");
constexpr QByteArrayView replaceLine("r ");
constexpr QByteArrayView keepBothLine("k ");

char16_t Unit(QChar c)
{
    return c.unicode();
}
char16_t Unit(char c)
{
    return char16_t(uchar(c));
}

// A letter, ":" and "\": in a text, or in the list's UTF-8 bytes, where no byte of another
// character is ASCII.
template <typename View>
bool LikeDrivePath(View text)
{
    if (text.size() < 3 || Unit(text.at(1)) != u':' || Unit(text.at(2)) != u'\\')
        return false;
    const char16_t letter = Unit(text.at(0));
    return (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
}

bool HoldsLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// A relative path of the list, as its UTF-8 bytes: names joined by "\", none empty, "." or
// "..".
bool IsSoundRelative(QByteArrayView relative)
{
    if (relative.isEmpty() || LikeDrivePath(relative))
        return false;
    for (qsizetype at = 0; at <= relative.size();) {
        const qsizetype slash = relative.indexOf('\\', at);
        const qsizetype end = slash < 0 ? relative.size() : slash;
        const QByteArrayView name = relative.sliced(at, end - at);
        if (name.isEmpty() || name == "." || name == "..")
            return false;
        at = end + 1;
    }
    return true;
}

} // namespace

QString CopierParameters(const QString& op, const QString& overwrite, const QString& title)
{
    return op + u' ' + overwrite + u' ' + title;
}

bool IsDrivePath(QStringView text)
{
    return LikeDrivePath(text);
}

bool ListFolderJobs(const QString& Folder, const QString& Relative, TJobLines* job, const TJobGatherCheck& keepGoing)
{
    if (keepGoing && !keepGoing()) {
        job->Stopped = true;
        return false;
    }
    const QString inside = Folder + u'\\' + Relative;
    // One search gives both halves: the files first, then each subfolder with its content.
    QStringList subfolders;
    os2::DirSearch search;
    for (os2::APIRET rc = search.first(inside + u'*', os2::FILE_ANY_PRESENT); rc == os2::NO_ERROR;
         rc = search.next()) {
        const os2::FileFindBuf& e = search.entry();
        if (os2::IsDotEntry(e.name))
            continue;
        // A link is content like a file, wherever it leads.
        const bool folder = e.kind == os2::FileKind::Folder;
        const QString relative = Relative + e.name;
        if (HoldsLineBreak(e.name) || IsDrivePath(folder ? relative + u'\\' : relative)) {
            job->Unwritable = inside + e.name;
            return false;
        }
        if (folder)
            subfolders.append(e.name);
        else
            job->Lines.append(QLatin1String(fileMark) + relative);
    }
    search.close();
    for (const QString& name : std::as_const(subfolders)) {
        job->Lines.append(QLatin1String(subfolderMark) + Relative + name);
        if (!ListFolderJobs(Folder, Relative + name + u'\\', job, keepGoing))
            return false;
    }
    return true;
}

TJobLines GatherJobLines(const QStringList& entries, const TJobGatherCheck& keepGoing,
                         const QVector<TNameTaken>& taken)
{
    TJobLines job;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& entry = entries.at(i);
        const TNameTaken rule = i < taken.size() ? taken.at(i) : TNameTaken::AsTheJobSays;
        const auto ruleLine = [&] {
            if (rule == TNameTaken::Replace)
                job.Lines.append(QLatin1String(replaceLine));
            else if (rule == TNameTaken::KeepBoth)
                job.Lines.append(QLatin1String(keepBothLine));
        };
        if (HoldsLineBreak(entry)) {
            job.Unwritable = entry;
            return job;
        }
        // The copier runs in folders of its own: only a full path names the same entry there.
        const QString path = IsDrivePath(entry) ? entry : os2::FullPath(entry);
        if (!IsDrivePath(path)) {
            job.Unwritable = entry;
            return job;
        }
        os2::FileFindBuf found;
        os2::HDIR handle = os2::HDIR_CREATE;
        const bool present = os2::DosFindFirst(path, &handle, os2::FILE_ANY_PRESENT, &found) == os2::NO_ERROR;
        if (present)
            os2::DosFindClose(handle);
        if (present && found.kind == os2::FileKind::Folder) {
            job.Lines.append(QLatin1String(folderMark) + path);
            ruleLine();
            if (!ListFolderJobs(path, QString(), &job, keepGoing))
                return job;
        } else {
            job.Lines.append(QLatin1String(fileMark) + path);
            ruleLine();
        }
    }
    return job;
}

QByteArray JobListBytes(const QString& destination, const QStringList& lines)
{
    QByteArray bytes = QByteArray::number(lines.size()) + "\r\n" + destination.toUtf8() + "\r\n";
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

TJobContent TJobContentLines::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_count);
    // The line's mark, its path, and its CR.
    const QByteArrayView rest = QByteArrayView(m_bytes).sliced(m_starts.at(m_first + i));
    return {rest.startsWith(subfolderMark), QString::fromUtf8(rest.first(rest.indexOf('\r')).sliced(2))};
}

bool ParseJobList(const QByteArray& bytes, TJobList* list, int* badLine)
{
    *list = TJobList();
    int lineNumber = 0;
    const auto fail = [&] {
        if (badLine)
            *badLine = std::max(lineNumber, 1);
        return false;
    };
    // Every line ends with CR LF, the last one too, and holds no other CR.
    if (!bytes.isEmpty() && !bytes.endsWith('\n')) {
        lineNumber = int(bytes.count('\n') + 1);
        return fail();
    }
    // A list of a large folder has a line for each of its files: its lines are found with
    // no copy, and only a list that is no UTF-8 is checked line by line for the line at fault.
    const bool undecodable = !QByteArrayView(bytes).isValidUtf8();
    qsizetype at = 0;
    const auto nextLine = [&] {
        const qsizetype begin = at;
        at = bytes.indexOf('\n', begin) + 1;
        return QByteArrayView(bytes).sliced(begin, at - 1 - begin);
    };
    while (at < bytes.size()) {
        ++lineNumber;
        const QByteArrayView line = nextLine();
        if (!line.endsWith('\r') || line.chopped(1).contains('\r')
            || (undecodable && !line.isValidUtf8()))
            return fail();
    }
    const int lineTotal = lineNumber;
    if (lineTotal < 2)
        return fail();

    // The lines without their CR LF.
    at = 0;
    const auto nextBody = [&] { return nextLine().chopped(1); };
    lineNumber = 1;
    const QByteArrayView count = nextBody();
    bool number = !count.isEmpty() && count.size() <= 9
        && std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!number || count.toInt() != lineTotal - 2)
        return fail();
    list->Destination = QString::fromUtf8(nextBody());
    list->LineCount = lineTotal - 2;

    TJobEntry* entry = nullptr;
    bool ruleMayFollow = false;
    QVector<qsizetype> starts;
    starts.reserve(lineTotal - 2);
    for (lineNumber = 3; lineNumber <= lineTotal; ++lineNumber) {
        const QByteArrayView line = nextBody();
        const QByteArrayView body = line.size() > 2 ? line.sliced(2) : QByteArrayView();
        const bool fileLine = line.startsWith(fileMark);
        const bool folderLine = line.startsWith(folderMark);
        const bool ruleFollows = std::exchange(ruleMayFollow, false);
        if (line == replaceLine || line == keepBothLine) {
            if (!ruleFollows)
                return fail();
            entry->Taken = line == replaceLine ? TNameTaken::Replace : TNameTaken::KeepBoth;
            --list->LineCount;
        } else if (folderLine || (fileLine && LikeDrivePath(body))) {
            if (!LikeDrivePath(body))
                return fail();
            entry = &list->Entries.emplaceBack(TJobEntry{folderLine, QString::fromUtf8(body), {}});
            entry->Content.m_first = starts.size();
            ruleMayFollow = true;
        } else if (fileLine || line.startsWith(subfolderMark)) {
            if (!entry || !entry->Folder || !IsSoundRelative(body))
                return fail();
            starts.append(line.data() - bytes.constData());
            ++entry->Content.m_count;
        } else {
            return fail();
        }
    }
    // The content lines read the list's bytes later: bytes the caller lent (raw data) are
    // copied once, owned bytes are shared.
    QByteArray owned = bytes;
    if (!owned.data_ptr().isMutable())
        owned = QByteArray(bytes.constData(), bytes.size());
    for (TJobEntry& folder : list->Entries) {
        if (folder.Folder) {
            folder.Content.m_bytes = owned;
            folder.Content.m_starts = starts;
        }
    }
    if (badLine)
        *badLine = 0;
    return true;
}

} // namespace brenvik
