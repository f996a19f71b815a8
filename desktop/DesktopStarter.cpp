// Starting programs from the desktop: StartProgram, the command windows, the screen saver.
#include "desktop/DesktopWindow.h"

#include "desktop/ProgramStarter.h"

namespace wex {

bool TMainForm::StartProgram(const QString& program, const QString& folder, const QString& parameters,
                             int sessionType, bool noQuotes, bool foreground)
{
    // Failures are not reported: the desktop goes on as if the start had worked.
    wex::StartProgram({program, folder, parameters, sessionType, noQuotes, foreground});
    return true;
}

void TMainForm::StartCommandItem(int index)
{
    const TStartRequest r = CommandRequest(CommandItems[size_t(index)]);
    StartProgram(r.Program, r.Folder, r.Parameters, r.SessionType, r.NoQuotes, r.Foreground);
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
    raise();
    activateWindow();
    if (const std::optional<TStartRequest> r = ScreenSaverRequest(m_programFolder, ScreenSaver))
        StartProgram(r->Program, r->Folder, r->Parameters, r->SessionType, r->NoQuotes, r->Foreground);
}

} // namespace wex
