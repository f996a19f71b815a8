#include "panel/ProgramListWriter.h"

#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"
#include "settings/Settings.h"

namespace tolvane {

namespace {

QStringList recordLines(const TPanelProgram& p)
{
    return {p.ProgType, p.IconPath, p.Path, p.WorkDir, p.Params};
}

} // namespace

QStringList ProgramListLines(const QVector<TPanelProgram>& programs)
{
    QStringList lines{ProgramListComment};
    for (const TPanelProgram& p : programs)
        lines += recordLines(p);
    return lines;
}

os2::APIRET SaveProgramListFile(const QVector<TPanelProgram>& programs, os2::FileStamp* written,
                                const os2::ExpectedFile& expected)
{
    return qor::SaveConfigFile(ProgramListFile, ProgramListLines(programs), written, expected);
}

TPanelProgram DroppedProgram(const QString& path, bool isFolder)
{
    TPanelProgram p;
    if (isFolder) {
        const QString folder = path.endsWith(u'\\') ? path : path + u'\\';
        p.ProgType = QStringLiteral("FOLDER");
        p.IconPath = QStringLiteral("Folder.ico");
        p.Path = folder;
        p.WorkDir = folder;
    } else {
        p.ProgType = QStringLiteral("APP");
        p.Path = path;
        p.WorkDir = os2::FolderPartOf(path);
    }
    return p;
}

os2::APIRET AppendProgramRecord(const QString& os2Path, const TPanelProgram& program)
{
    QByteArray text;
    const os2::APIRET rc = os2::ReadRegularFile(os2Path, os2::WholeFile, &text);
    if (rc != os2::NO_ERROR && rc != os2::ERROR_FILE_NOT_FOUND)
        return rc;
    // The reader skips the first line, whatever it holds.
    if (text.isEmpty())
        text = os2::JoinLinesCrLf({ProgramListComment});
    // The reader ends a line at CR, LF or CR LF.
    if (!text.isEmpty() && !text.endsWith('\n') && !text.endsWith('\r'))
        text += "\r\n";
    // A last record cut short reads its missing lines as empty: they are written, or the new
    // record would fill them and every line of it would shift into another field.
    const QStringList record = recordLines(program);
    const qsizetype lines = os2::TextLineReader::LineCount(text, os2::TextLineReader::Options());
    for (qsizetype cut = (lines - 1) % record.size(); cut != 0 && cut < record.size(); ++cut)
        text += "\r\n";
    text += os2::JoinLinesCrLf(record);
    return qor::ReplaceKeptFile(os2Path, text);
}

} // namespace tolvane
