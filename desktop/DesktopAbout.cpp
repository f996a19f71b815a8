// The about box: the desktop's about text, then the library's about dialog.
#include "desktop/DesktopWindow.h"

#include "desktop/AboutFile.h"

#include "dialogs-library/QorShortString.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/SysValues.h"
#include "settings/Translate.h"

namespace wex {

void TMainForm::MenuItem5OnClick()
{
    const TSystemFacts facts =
        QuerySystemFacts(pm::WinQuerySysValue(pm::SV_CXSCREEN), pm::WinQuerySysValue(pm::SV_CYSCREEN));
    const TAboutFile about(m_programFolder, AboutFileLines(facts));
    if (!m_imports.QORABOUTDIALOGS)
        return;
    const QIcon ownIcon = windowIcon();
    const pm::HPOINTER icon = ownIcon.isNull() ? pm::NULLHANDLE : pm::LoadIconHandle(ownIcon);
    using qordlgs::MakeShort;
    const QorShortString aboutFile = MakeShort(about.Path());
    const QorShortString authors = MakeShort(m_programFolder + QStringLiteral("AUTHORS"));
    const QorShortString thanks = MakeShort(m_programFolder + QStringLiteral("THANKS"));
    const QorShortString caption =
        MakeShort(qor::Translate(QStringLiteral("dlgAboutProgram"), QStringLiteral("Информация о продукте")));
    const QorShortString name = MakeShort(qor::Translate(QStringLiteral("qorDesktop"), QStringLiteral("Рабочий стол")));
    const QorShortString licence = MakeShort(m_programFolder + QStringLiteral("COPYING"));
    m_imports.QORABOUTDIALOGS(&aboutFile, &authors, &thanks, &caption, &name, &licence, icon);
    if (icon != pm::NULLHANDLE)
        pm::WinFreeFileIcon(icon);
}

} // namespace wex
