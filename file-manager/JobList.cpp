#include "file-manager/JobList.h"

#include "platform/os/DirSearch.h"
#include "platform/os/Paths.h"

#include <QStringDecoder>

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
bool IsSoundRelative(const QString& relative)
{
    if (relative.isEmpty() || IsDrivePath(relative))
        return false;
    for (const QString& name : relative.split(u'\\')) {
        if (name.isEmpty() || os2::IsDotEntry(name))
            return false;
    }
    return true;
}

} // namespace

QString CopierParameters(const QString& op, const QString& overwrite, const QString& title)
{
    return op + u' ' + overwrite + u' ' + title;
}

bool IsDrivePath(const QString& text)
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
    QList<QByteArray> raw = bytes.split('\n');
    if (!raw.last().isEmpty()) {
        lineNumber = int(raw.size());
        return fail();
    }
    if (raw.size() < 3)
        return fail();
    raw.removeLast();
    QStringList lines;
    for (const QByteArray& r : std::as_const(raw)) {
        ++lineNumber;
        if (!r.endsWith('\r') || r.count('\r') != 1)
            return fail();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8.decode(r.chopped(1));
        if (utf8.hasError())
            return fail();
        lines.append(line);
    }

    lineNumber = 1;
    const QString& count = lines.at(0);
    bool number = !count.isEmpty() && count.size() <= 9
        && std::all_of(count.begin(), count.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!number || count.toInt() != lines.size() - 2)
        return fail();
    list->Destination = lines.at(1);
    list->LineCount = int(lines.size() - 2);

    for (lineNumber = 3; lineNumber <= lines.size(); ++lineNumber) {
        const QString& line = lines.at(lineNumber - 1);
        const QString text = line.mid(2);
        if (line.startsWith(folderMark) || (line.startsWith(fileMark) && IsDrivePath(text))) {
            if (!IsDrivePath(text))
                return fail();
            list->Entries.append({line.startsWith(folderMark), text, {}});
        } else if (line.startsWith(fileMark) || line.startsWith(subfolderMark)) {
            if (list->Entries.isEmpty() || !list->Entries.last().Folder || !IsSoundRelative(text))
                return fail();
            list->Entries.last().Content.append({line.startsWith(subfolderMark), text});
        } else {
            return fail();
        }
    }
    if (badLine)
        *badLine = 0;
    return true;
}

} // namespace brenvik
