#include "editor/frame/ChosenEncodings.h"

#include "platform/os/EncodingDetection.h"
#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"

#include <QStringList>

namespace editor {

namespace {

// The choices and the state the file was read in.
QList<os2::TextEncoding> ReadChoices(const QString& os2Path, os2::FileStamp* stamp)
{
    QList<os2::TextEncoding> chosen;
    os2::TextLineReader reader;
    if (!reader.open(os2Path)) {
        // Absent (then a file made meanwhile is not written over) or unreadable (then it is
        // never written over: NoteUnreadable).
        *stamp = reader.stamp();
        qor::NoteUnreadable(os2Path);
        return chosen;
    }
    *stamp = reader.stamp();
    QString line;
    while (chosen.size() < ChosenEncodingsKept && reader.readLine(&line)) {
        const auto encoding = os2::EncodingOfName(line.trimmed().toLatin1());
        if (encoding && !chosen.contains(*encoding))
            chosen.append(*encoding);
    }
    return chosen;
}

} // namespace

QList<os2::TextEncoding> ReadChosenEncodings(const QString& os2Path)
{
    os2::FileStamp stamp;
    return ReadChoices(os2Path, &stamp);
}

void RecallChosenEncodings(const QString& os2Path)
{
    const QList<os2::TextEncoding> chosen = ReadChosenEncodings(os2Path);
    // The latest goes first: noted last.
    for (auto e = chosen.rbegin(); e != chosen.rend(); ++e)
        os2::NotePreferredEncoding(*e);
}

os2::APIRET RememberChosenEncoding(const QString& os2Path, os2::TextEncoding encoding)
{
    os2::NotePreferredEncoding(encoding);
    os2::APIRET rc = os2::NO_ERROR;
    // Another editor that wrote its choice between this one's read and write: read again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        os2::FileStamp stamp;
        QList<os2::TextEncoding> chosen = ReadChoices(os2Path, &stamp);
        chosen.removeAll(encoding);
        chosen.prepend(encoding);
        QStringList lines;
        for (const os2::TextEncoding e : chosen.first(std::min(chosen.size(), ChosenEncodingsKept)))
            lines << os2::EncodingName(e);
        rc = qor::WriteKeptLines(os2Path, lines, nullptr, os2::ExpectedFile{stamp, {}});
        if (rc != os2::ERROR_SHARING_VIOLATION)
            return rc;
    }
    return rc;
}

} // namespace editor
