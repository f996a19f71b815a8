/*
 * Reads the panel program list and turns one record into what its button shows and starts.
 * ReadProgramList returns the records in file order, numbered from 1, together with the file's
 * stamp. ProgramIconFile, ProgramHint and ProgramStartOf each take one record plus the program
 * folder, and resolve relative paths below that folder.
 */
#include "panel/ProgramList.h"

#include "panel/ProgramCaptions.h"

#include "platform/os/DesktopApps.h"
#include "platform/os/HostNames.h"
#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"
#include "settings/Settings.h"

namespace tolvane {

namespace {

// The last part of a stored path, a folder's without its "\"; a drive root ("D:\") whole.
QString lastPart(const QString& path)
{
    QString part = path;
    // Trailing "\" characters go, except on an absolute root of at most three characters:
    // "root\Home\" becomes "Home", while "D:\" stays whole.
    while (part.endsWith(u'\\') && !(part.size() <= 3 && os2::IsAbsolutePath(part)))
        part.chop(1);
    part = os2::NamePartOf(part);
    return part.isEmpty() ? path : part;
}

} // namespace

QString ProgramHint(const TPanelProgram& program, const QString& programFolder, const QStringList& suiteCaptions)
{
    const QString caption =
        program.ProgType == u"APP" ? SuiteProgramCaption(program.Path, programFolder, suiteCaptions) : QString();
    return caption.isEmpty() ? os2::ShownName(lastPart(program.Path)) : caption;
}

QString ProgramListPath()
{
    return qor::SettingsFolder() + ProgramListFile;
}

QVector<TPanelProgram> ReadProgramList(const QString& os2Path, os2::FileStamp* stamp)
{
    QVector<TPanelProgram> programs;
    os2::TextLineReader::Options lines;
    lines.limit = MaxProgramLine;
    os2::TextLineReader reader(lines);
    QString comment;
    const bool opened = reader.open(os2Path);
    // The stamp is taken even when opening fails, so a missing file's state is recorded too.
    if (stamp)
        *stamp = reader.stamp();
    if (!opened) {
        // The bar goes on without the list: it must never be written over.
        qor::NoteUnreadable(os2Path);
        return programs;
    }
    // The first line is discarded. An empty file, or one holding only that line, yields no
    // records.
    if (!reader.readLine(&comment))
        return programs;
    QString type;
    // Each type line starts a record, and the next four lines fill it. If the file ends early, the
    // remaining fields are empty, so a lone trailing type line still makes a record.
    while (reader.readLine(&type)) {
        TPanelProgram p;
        p.Index = int(programs.size()) + 1;
        p.ProgType = type;
        for (QString* field : {&p.IconPath, &p.Path, &p.WorkDir, &p.Params}) {
            if (!reader.readLine(field))
                field->clear();
        }
        programs.append(p);
    }
    return programs;
}

QString ProgramIconFile(const TPanelProgram& program, const QString& programFolder)
{
    // IconPath is always joined to the program folder, even when it is absolute.
    if (!program.IconPath.isEmpty())
        return programFolder + program.IconPath;
    return IsAbsolutePath(program.Path) ? program.Path : programFolder + program.Path;
}

TProgramStart ProgramStartOf(const TPanelProgram& program, const QString& programFolder)
{
    // The test is made on Path; the working folder follows it.
    const QString below = IsAbsolutePath(program.Path) ? QString() : programFolder;
    TProgramStart start;
    if (program.ProgType == u"APP") {
        start.Kind = os2::IsLauncherName(lastPart(program.Path)) ? TProgramStart::Launcher : TProgramStart::Program;
        start.PgmName = below + program.Path;
        start.WorkDir = below + program.WorkDir;
        start.Params = program.Params;
    } else if (program.ProgType == u"FOLDER") {
        start.Kind = TProgramStart::FileManager;
        start.PgmName = programFolder + QStringLiteral("brenvik.exe");
        start.WorkDir = programFolder;
        // The folder to open gets the prefix only when Path is relative.
        start.Params = below + program.WorkDir;
    }
    // Any other type returns Kind None with empty fields.
    return start;
}

} // namespace tolvane
