/*
 * Turns a program name, working folder and parameters into an independent session start. The
 * inputs are quoted first, and text that cannot be quoted stops the start before any folder
 * changes. Otherwise the working folder is made current, and a file-not-found answer retries once
 * from the program's own folder.
 */
#include "panel/ProgramStarter.h"

#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"

namespace tolvane {

os2::STARTDATA ProgramStartData(const QString& program, const QString& inputs)
{
    return os2::IndependentStartRecord(program, inputs);
}

namespace {

os2::APIRET startWithInputs(const QString& program, const QString& workDir, const std::optional<QString>& inputs)
{
    if (!inputs)
        return os2::ERROR_INVALID_PARAMETER;
    const os2::STARTDATA data = ProgramStartData(program, *inputs);
    os2::ChangeToDirectory(os2::StartFolder(workDir));
    os2::APIRET rc = os2::DosStartSession(&data);
    // Only error 2 retries. The current folder stays changed after either attempt, and the second
    // result replaces the first.
    if (rc == os2::ERROR_FILE_NOT_FOUND) {
        os2::ChangeToDirectory(os2::StartFolder(FolderOfProgram(program)));
        rc = os2::DosStartSession(&data);
    }
    return rc;
}

} // namespace

os2::APIRET StartProgram(const QString& program, const QString& workDir, const QString& params)
{
    return startWithInputs(program, workDir, os2::QuoteAsOneArgument(params));
}

os2::APIRET StartProgram(const QString& program, const QString& workDir, const QStringList& arguments)
{
    return startWithInputs(program, workDir, os2::QuoteArguments(arguments));
}

} // namespace tolvane
