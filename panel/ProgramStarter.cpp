#include "panel/ProgramStarter.h"

#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"

namespace tolvane {

os2::STARTDATA ProgramStartData(const QString& program, const QString& inputs)
{
    os2::STARTDATA data;
    data.Length = 60;
    data.Related = os2::SSF_RELATED_INDEPENDENT;
    data.FgBg = os2::SSF_FGBG_FORE;
    data.TraceOpt = os2::SSF_TRACEOPT_NONE;
    // Empty texts, never null ones.
    data.PgmName = program.isNull() ? QStringLiteral("") : program;
    data.PgmTitle = data.PgmName;
    data.PgmInputs = inputs.isNull() ? QStringLiteral("") : inputs;
    data.InheritOpt = os2::SSF_INHERTOPT_PARENT;
    data.SessionType = os2::SSF_TYPE_DEFAULT;
    data.PgmControl = os2::SSF_CONTROL_VISIBLE;
    data.InitXSize = 200;
    data.InitYSize = 140;
    return data;
}

QString FolderOfProgram(const QString& program)
{
    const qsizetype cut = std::max(program.lastIndexOf(u'\\'), program.lastIndexOf(u':'));
    return program.left(cut + 1);
}

void ChangeToDirectory(const QString& path)
{
    if (path.isEmpty())
        return;
    if (path.size() >= 2 && path.at(1) == u':') {
        const QChar letter = path.at(0).toLower();
        if (letter >= u'a' && letter <= u'z')
            os2::DosSetDefaultDisk(os2::ULONG(letter.unicode() - u'a' + 1));
    }
    os2::DosSetCurrentDir(path);
}

os2::APIRET StartProgram(const QString& program, const QString& workDir, const QString& params)
{
    const std::optional<QString> inputs = os2::QuoteAsOneArgument(params);
    if (!inputs)
        return os2::ERROR_INVALID_PARAMETER;
    const os2::STARTDATA data = ProgramStartData(program, *inputs);
    ChangeToDirectory(os2::StartFolder(workDir));
    os2::APIRET rc = os2::DosStartSession(&data);
    if (rc == os2::ERROR_FILE_NOT_FOUND) {
        ChangeToDirectory(os2::StartFolder(FolderOfProgram(program)));
        rc = os2::DosStartSession(&data);
    }
    return rc;
}

} // namespace tolvane
