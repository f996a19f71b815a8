// Starting programs from the desktop: StartProgram, the command windows, the screen saver.
#include "desktop/DesktopWindow.h"

#include "desktop/ProgramStarter.h"

#include "controls/LauncherStart.h"
#include "linked-dialogs/MsgDlg.h"
#include "settings/Associations.h"
#include "settings/Translate.h"

namespace wex {

// Packs the arguments into one request for wex::StartProgram and returns its code unchanged.
// Nothing is reported here: callers that want a message pass the code on to ReportFailedStart.
os2::APIRET TMainForm::StartProgram(const QString& program, const QString& folder, const QString& parameters,
                                    int sessionType, bool noQuotes, bool foreground)
{
    return wex::StartProgram({program, folder, parameters, sessionType, noQuotes, foreground});
}

void TMainForm::ReportFailedStart(const TStartRequest& request, os2::APIRET rc)
{
    if (rc == os2::NO_ERROR)
        return;
    // The session type is resolved the same way the start resolves it, so the DOS and Windows
    // check below sees the type that was actually tried.
    const os2::USHORT type = StartSessionType(request.SessionType);
    // ERROR_NOT_SUPPORTED for a DOS or Windows session gets its own message, which names the
    // program and the emulator setting. Every other failure goes to the shared report.
    if (rc == os2::ERROR_NOT_SUPPORTED && (type == os2::SSF_TYPE_VDM || type == os2::SSF_TYPE_WINDOWEDVDM)) {
        qor::ExecMsgDlgOwnerColor(
            this,
            qor::Translate(QStringLiteral("dlgRunErrorProgram"), QStringLiteral("Программа:")) + u' ' + request.Program
                + QStringLiteral("\r\n")
                + qor::Translate(QStringLiteral("wexNoDosEmulator"),
                                 QStringLiteral("Программам DOS и Windows нужен эмулятор, указанный в "
                                                "QOR_DOS_EMULATOR (например, dosbox).")),
            qor::Translate(QStringLiteral("dlgRunErrorCaption"), QStringLiteral("Ошибка запуска")), nullptr);
        return;
    }
    qor::ReportFailedStart(this, request.Program, rc, nullptr);
}

bool TMainForm::OpenLauncher(const QString& path)
{
    // OpenLauncher returns false only when `path` is no launcher, leaving the caller to open it
    // another way. Every other outcome is handled here, and true is returned.
    const qor::TLauncherOutcome opened = qor::OpenLauncherAsking(path, this);
    switch (opened.Outcome) {
    case qor::TLauncherOutcome::NotALauncher:
        return false;
    // A launcher's name on a file that is no application's entry: shown as the text it is,
    // never run as a program (a stick's file, executable for everyone, may be a script).
    case qor::TLauncherOutcome::NoApplication:
    case qor::TLauncherOutcome::OpenAsText: {
        // Apart from the program and the path, the editor request keeps TStartRequest's defaults
        // for folder, session type, quoting and foreground.
        TStartRequest editor;
        editor.Program = brenvik::SuiteEditor(m_programFolder);
        editor.Parameters = path;
        ReportFailedStart(editor, StartProgram(editor.Program, editor.Folder, editor.Parameters, editor.SessionType,
                                               editor.NoQuotes, editor.Foreground));
        break;
    }
    case qor::TLauncherOutcome::Failed:
        // This report uses the program and code that the launcher returned, not `path`.
        qor::ReportFailedStart(this, opened.Program, opened.Result, nullptr);
        break;
    case qor::TLauncherOutcome::Started:
    case qor::TLauncherOutcome::NotStarted:
        break;
    }
    return true;
}

void TMainForm::StartCommandItem(int index)
{
    // `index` must lie within CommandItems; it is cast without any check. The six handlers below
    // pass 0 to 5, the same order commandItems() uses.
    const TStartRequest r = CommandRequest(CommandItems[size_t(index)]);
    ReportFailedStart(r, StartProgram(r.Program, r.Folder, r.Parameters, r.SessionType, r.NoQuotes, r.Foreground));
}

void TMainForm::mOS2windowOnClick()
{
    StartCommandItem(0);
}

void TMainForm::mOS2fullscreenOnClick()
{
    StartCommandItem(1);
}

void TMainForm::mDOSwindowOnClick()
{
    StartCommandItem(2);
}

void TMainForm::mDOSfullscreenOnClick()
{
    StartCommandItem(3);
}

void TMainForm::mWINwindowOnClick()
{
    StartCommandItem(4);
}

void TMainForm::mWINfullscreenOnClick()
{
    StartCommandItem(5);
}

void TMainForm::MenuItem10OnClick()
{
    // The desktop is raised and activated before the screen saver starts. When no screen saver is
    // set, nothing starts, and a failed start is not reported.
    raise();
    activateWindow();
    if (const std::optional<TStartRequest> r = ScreenSaverRequest(m_programFolder, ScreenSaver))
        StartProgram(r->Program, r->Folder, r->Parameters, r->SessionType, r->NoQuotes, r->Foreground);
}

} // namespace wex
