// The about box: the panel's about text written whole, then the library's about dialog.
#include "panel/PanelAbout.h"

#include "panel/PanelWindow.h"

#include "dialogs-library/AboutDialogsCall.h"
#include "platform/os/TextFile.h"
#include "platform/pm/IconHandles.h"
#include "settings/Translate.h"

namespace tolvane {

namespace {

QString translated(const char* key, const QString& text)
{
    return qor::Translate(QLatin1String(key), text);
}

} // namespace

QStringList PanelAboutLines()
{
    return {
        QString(),
        translated("qorName", QStringLiteral(" Корвель Desktop Environment")) + QStringLiteral(" v.0.2"),
        QString(),
        translated("qorDescription1", QStringLiteral("Графическая оболочка пользователя для")),
        translated("qorDescription2", QStringLiteral("операционных систем OS/2 Warp и eCS")),
        QString(),
        translated("qorDescription6", QStringLiteral("Tolvane. Содержит меню и кнопки")),
        translated("qorDescription7", QStringLiteral("для доступа к приложениям и папкам.")),
    };
}

void TMainForm::mAboutOnClick()
{
    // Written whole each time; a folder that cannot be written keeps what it holds, and the
    // box is shown all the same.
    const QString aboutFile = ProgramFolder + QStringLiteral("~ABOUT");
    os2::WriteTextLines(aboutFile, PanelAboutLines());
    if (!Imports().QORABOUTDIALOGS)
        return;
    qordlgs::ShowProgramAbout(Imports().QORABOUTDIALOGS, ProgramFolder, aboutFile,
                              translated("qorTolvane", QStringLiteral("Tolvane")), pm::LoadIconHandle(windowIcon()));
}

} // namespace tolvane
