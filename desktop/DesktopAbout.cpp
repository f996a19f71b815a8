// The about box: the desktop's about text, then the library's about dialog.
#include "desktop/DesktopWindow.h"

#include "desktop/AboutFile.h"

#include "dialogs-library/AboutDialogsCall.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/SysValues.h"
#include "settings/Translate.h"

namespace wex {

// Builds the about text from the current screen size and system values, then hands the file's path
// to the dialogs library.
void TMainForm::MenuItem5OnClick()
{
    const TSystemFacts facts =
        QuerySystemFacts(pm::WinQuerySysValue(pm::SV_CXSCREEN), pm::WinQuerySysValue(pm::SV_CYSCREEN));
    // The object lives to the end of this method, so any temporary file it made is removed only
    // after ShowProgramAbout returns.
    const TAboutFile about(m_programFolder, AboutFileLines(facts));
    const qordlgs::FnQORABOUTDIALOGS aboutDialogs = m_imports.Get().QORABOUTDIALOGS;
    // Without the library's entry point nothing is shown, though the file has already been
    // written.
    if (!aboutDialogs)
        return;
    // about.Path() is empty when neither file could be written.
    qordlgs::ShowProgramAbout(aboutDialogs, m_programFolder, about.Path(),
                              qor::Translate(QStringLiteral("qorDesktop"), QStringLiteral("Рабочий стол")),
                              pm::LoadIconHandle(windowIcon()));
}

} // namespace wex
