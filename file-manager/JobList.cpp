#include "file-manager/JobList.h"

#include "platform/os/DirSearch.h"
#include "platform/os/Paths.h"

#include <QStringDecoder>

#include <algorithm>

namespace brenvik {

namespace {

const QLatin1String fileMark("f ");
const QLatin1String folderMark("b ");
const QLatin1String subfolderMark("d ");

bool HoldsLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// A relative path of the list: names joined by "\", none empty, "." or "..".
bool IsSoundRelative(QStringView relative)
{
    if (relative.isEmpty() || IsDrivePath(relative))
        return false;
    for (qsizetype at = 0; at <= relative.size();) {
        qsizetype end = relative.indexOf(u'\\', at);
        if (end < 0)
            end = relative.size();
        const QStringView name = relative.mid(at, end - at);
        if (name.isEmpty() || name == u"." || name == u"..")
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
    if (text.size() < 3 || text.at(1) != u':' || text.at(2) != u'\\')
        return false;
    const char16_t letter = text.at(0).unicode();
    return (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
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
            job->Lines.append(fileMark + relative);
    }
    search.close();
    for (const QString& name : std::as_const(subfolders)) {
        job->Lines.append(subfolderMark + Relative + name);
        if (!ListFolderJobs(Folder, Relative + name + u'\\', job, keepGoing))
            return false;
    }
    return true;
}

TJobLines GatherJobLines(const QStringList& entries, const TJobGatherCheck& keepGoing)
{
    TJobLines job;
    for (const QString& entry : entries) {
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
            job.Lines.append(folderMark + path);
            if (!ListFolderJobs(path, QString(), &job, keepGoing))
                return job;
        } else {
            job.Lines.append(fileMark + path);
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

bool ParseJobList(const QByteArray& bytes, TJobList* list, int* badLine)
{
    *list = TJobList();
    int lineNumber = 0;
    const auto fail = [&] {
        if (badLine)
            *badLine = std::max(lineNumber, 1);
        return false;
    };
    // Every line ends with CR LF, the last one too.
    if (!bytes.isEmpty() && !bytes.endsWith('\n')) {
        lineNumber = int(bytes.count('\n') + 1);
        return fail();
    }
    const qsizetype lineTotal = bytes.count('\n');
    if (lineTotal < 2)
        return fail();
    // A list of a large folder has a line for each of its files: it is decoded at once, and
    // only a list that is no UTF-8 is decoded line by line to find the line at fault.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    const bool undecodable = utf8.hasError();
    for (qsizetype at = 0; at < bytes.size();) {
        ++lineNumber;
        const qsizetype end = bytes.indexOf('\n', at);
        const QByteArrayView line(bytes.constData() + at, end - at);
        at = end + 1;
        if (!line.endsWith('\r') || std::count(line.begin(), line.end(), '\r') != 1)
            return fail();
        if (undecodable) {
            QStringDecoder lineUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = lineUtf8.decode(line.chopped(1));
            if (lineUtf8.hasError())
                return fail();
        }
    }

    // The lines of the decoded text, without their CR LF.
    qsizetype at = 0;
    const auto nextLine = [&] {
        const qsizetype end = text.indexOf(u'\n', at);
        const QStringView line = QStringView(text).mid(at, end - 1 - at);
        at = end + 1;
        return line;
    };
    lineNumber = 1;
    const QStringView count = nextLine();
    bool number = !count.isEmpty() && count.size() <= 9
        && std::all_of(count.begin(), count.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!number || count.toInt() != lineTotal - 2)
        return fail();
    list->Destination = nextLine().toString();
    list->LineCount = int(lineTotal - 2);

    TJobEntry* entry = nullptr;
    for (lineNumber = 3; lineNumber <= lineTotal; ++lineNumber) {
        const QStringView line = nextLine();
        const QStringView body = line.mid(2);
        if (line.startsWith(folderMark) || (line.startsWith(fileMark) && IsDrivePath(body))) {
            if (!IsDrivePath(body))
                return fail();
            entry = &list->Entries.emplaceBack(TJobEntry{line.startsWith(folderMark), body.toString(), {}});
        } else if (line.startsWith(fileMark) || line.startsWith(subfolderMark)) {
            if (!entry || !entry->Folder || !IsSoundRelative(body))
                return fail();
            entry->Content.append({line.startsWith(subfolderMark), body.toString()});
        } else {
            return fail();
        }
    }
    if (badLine)
        *badLine = 0;
    return true;
}

} // namespace brenvik
