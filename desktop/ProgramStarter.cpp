/*
 * Turns what the desktop wants to start into a session start record and starts it. The request
 * builders fill a TStartRequest: CommandRequest, LogoRequest, ScreenSaverRequest and
 * OpenObjectRequest. StartRecord turns that request into a record through StartParameters,
 * StartSessionType and os2::IndependentStartRecord. StartProgram then changes the current folder
 * before calling os2::DosStartSession, so the session inherits it. A request whose parameters
 * cannot be passed whole yields no record and ERROR_INVALID_PARAMETER.
 */
#include "desktop/ProgramStarter.h"

#include "desktop/DesktopFiles.h"

#include "platform/os/CommandLine.h"
#include "platform/os/DesktopApps.h"
#include "platform/os/Paths.h"

namespace wex {

// The OS/2 entries run the same program, and so do the DOS entries; within each pair only the
// session type differs.
const std::array<TCommandItem, 6> CommandItems = {{
    {"mOS2window", "wexOS2win", "OS/2-окно", "cmd.exe", os2::SSF_TYPE_WINDOWABLEVIO},
    {"mOS2fullscreen", "wexOS2full", "OS/2-сессия", "cmd.exe", os2::SSF_TYPE_FULLSCREEN},
    {"mDOSwindow", "wexDOSwin", "DOS-окно", "command.com", os2::SSF_TYPE_WINDOWEDVDM},
    {"mDOSfullscreen", "wexDOSfull", "DOS-сессия", "command.com", os2::SSF_TYPE_VDM},
    {"mWINwindow", "wexWINwin", "Win-окно", "win.com", os2::SSF_TYPE_WINDOWEDVDM},
    {"mWINfullscreen", "wexWINfull", "Win-сессия", "winos2.com", os2::SSF_TYPE_VDM},
}};

os2::USHORT StartSessionType(int sessionType)
{
    switch (sessionType) {
    case os2::SSF_TYPE_DEFAULT:
    case os2::SSF_TYPE_FULLSCREEN:
    case os2::SSF_TYPE_WINDOWABLEVIO:
    case os2::SSF_TYPE_PM:
    case os2::SSF_TYPE_VDM:
    case os2::SSF_TYPE_WINDOWEDVDM:
        return os2::USHORT(sessionType);
    default:
        return os2::SSF_TYPE_DEFAULT;
    }
}

std::optional<QString> StartParameters(const QString& parameters, bool noQuotes)
{
    // Without quoting, a null text is replaced by an empty one, so the record never carries a null
    // parameter text; with quoting, os2::QuoteAsOneArgument may give nothing.
    if (noQuotes)
        return parameters.isNull() ? QStringLiteral("") : parameters;
    return os2::QuoteAsOneArgument(parameters);
}

std::optional<os2::STARTDATA> StartRecord(const TStartRequest& request)
{
    const std::optional<QString> inputs = StartParameters(request.Parameters, request.NoQuotes);
    if (!inputs)
        return std::nullopt;
    os2::STARTDATA data = os2::IndependentStartRecord(request.Program, *inputs);
    // Only the foreground flag and the session type are set over what the independent record
    // already holds.
    data.FgBg = request.Foreground ? os2::SSF_FGBG_FORE : os2::SSF_FGBG_BACK;
    data.SessionType = StartSessionType(request.SessionType);
    return data;
}

os2::APIRET StartProgram(const TStartRequest& request)
{
    const std::optional<os2::STARTDATA> data = StartRecord(request);
    if (!data)
        return os2::ERROR_INVALID_PARAMETER;
    // The folder is changed only after the record has been built, so a request that fails leaves
    // the current folder as it was.
    MakeStartFolderCurrent(request.Folder);
    return os2::DosStartSession(&*data);
}

void MakeStartFolderCurrent(const QString& folder)
{
    os2::ChangeToDirectory(os2::StartFolder(folder));
}

TStartRequest CommandRequest(const TCommandItem& item)
{
    TStartRequest r;
    r.Program = QString::fromUtf8(item.Program);
    r.SessionType = item.SessionType;
    // Command windows take no parameters, and with no Folder they run in whatever folder is
    // current.
    r.NoQuotes = true;
    r.Foreground = true;
    return r;
}

TStartRequest LogoRequest(const QString& programFolder, const QString& greeting)
{
    TStartRequest r;
    r.Program = JoinProgramFolder(programFolder, QStringLiteral("\\Utils\\qorlogo.exe"));
    r.Folder = programFolder;
    r.Parameters = greeting;
    r.SessionType = os2::SSF_TYPE_DEFAULT;
    r.NoQuotes = false;
    r.Foreground = true;
    return r;
}

bool LogoProgramPresent(const QString& programFolder)
{
    const std::optional<os2::STARTDATA> data = StartRecord(LogoRequest(programFolder, QString()));
    return data && os2::ResolveSession(*data).rc == os2::NO_ERROR;
}

std::optional<TStartRequest> ScreenSaverRequest(const QString& programFolder, const QString& screenSaver)
{
    if (screenSaver.isEmpty())
        return std::nullopt;
    TStartRequest r;
    // An absolute saver runs in its own folder part; a relative "x.exe" becomes programFolder +
    // "x.exe" and runs in programFolder.
    if (IsAbsolutePath(screenSaver)) {
        r.Program = screenSaver;
        r.Folder = FolderPartOf(screenSaver);
    } else {
        r.Program = programFolder + screenSaver;
        r.Folder = programFolder;
    }
    r.SessionType = os2::SSF_TYPE_FULLSCREEN;
    r.NoQuotes = false;
    r.Foreground = true;
    return r;
}

std::optional<TStartRequest> OpenObjectRequest(const QString& programFolder, const TDesktopObjectRecord& object)
{
    TStartRequest r;
    r.Foreground = true;
    const bool absolute = IsAbsolutePath(object.FileName);
    if (object.ObjectType == u"FOLDER") {
        r.Program = programFolder + QStringLiteral("brenvik.exe");
        // The file manager always runs in programFolder, and the object's WorkFolder, Parameters
        // and SessionType play no part for folders.
        r.Folder = programFolder;
        r.Parameters = absolute ? object.FileName : programFolder + object.FileName;
        r.SessionType = os2::SSF_TYPE_DEFAULT;
        r.NoQuotes = false;
        return r;
    }
    if (object.ObjectType == u"APP") {
        r.Program = absolute ? object.FileName : programFolder + object.FileName;
        // A relative program's WorkFolder is joined to programFolder even when empty, so it runs
        // in programFolder; an absolute program with an empty WorkFolder keeps the current folder.
        r.Folder = absolute ? object.WorkFolder : programFolder + object.WorkFolder;
        r.Parameters = object.Parameters;
        r.SessionType = object.SessionType;
        r.NoQuotes = true;
        return r;
    }
    return std::nullopt;
}

QString ObjectLauncher(const QString& programFolder, const TDesktopObjectRecord& object)
{
    // Only an APP whose file name part is a launcher name gives a launcher, and it is resolved
    // against programFolder just as OpenObjectRequest resolves programs.
    if (object.ObjectType != u"APP" || !os2::IsLauncherName(NamePartOf(object.FileName)))
        return QString();
    return IsAbsolutePath(object.FileName) ? object.FileName : programFolder + object.FileName;
}

} // namespace wex
