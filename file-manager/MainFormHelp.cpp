// Help and about: the first help or read-me file of the program folder in its viewer, and
// the library's about box with the program's description.
#include "file-manager/MainForm.h"

#include "file-manager/LibraryImports.h"

#include "platform/os/DirSearch.h"
#include "platform/os/TextFile.h"
#include "platform/pm/IconHandles.h"
#include "settings/Translate.h"

#include <QAction>

namespace brenvik {

namespace {

struct HelpFile {
    const char* name; // below the program folder
    const char* viewer;
};
// The first of these that exists is opened.
constexpr HelpFile helpFiles[] = {
    {"Help\\brenvik.inf", "view.exe"}, {"qor_help_en.inf", "view.exe"}, {"qor_help_ru.inf", "view.exe"},
    {"readme_ru.txt", "e.exe"},        {"readme_en.txt", "e.exe"},
};

QString Tr(const char* key, const char16_t* text)
{
    return qor::Translate(QLatin1String(key), QString::fromUtf16(text));
}

// The about box's first page.
QStringList AboutLines()
{
    return {
        QString(),
        Tr("qorName", u" Корвель Desktop Environment") + QStringLiteral(" v.0.2"),
        QString(),
        Tr("qorDescription1", u"Графическая оболочка пользователя для"),
        Tr("qorDescription2", u"операционных систем OS/2 Warp и eCS"),
        QString(),
        Tr("qorDescription3", u"Файловый менеджер Бренвик."),
        Tr("qorDescription4", u"Программа для управления файлами"),
        Tr("qorDescription5", u"и папками."),
    };
}

} // namespace

void TMainForm::PrepareHelp() {}

void TMainForm::mShowHelpOnClick()
{
    for (const HelpFile& help : helpFiles) {
        const QString path = m_programFolder + QLatin1String(help.name);
        if (os2::IsPresent(path)) {
            RunIndependent(QLatin1String(help.viewer), QString(), path, false);
            return;
        }
    }
    mAboutOnClick();
}

void TMainForm::mAboutOnClick()
{
    // Written whole each time; a folder that cannot be written keeps what it holds.
    os2::WriteTextLines(m_programFolder + QStringLiteral("~ABOUT"), AboutLines());
    // The window's own icon, or the desktop's picture of a file manager.
    const pm::HPOINTER icon = windowIcon().isNull() ? pm::LoadThemeIconHandle(QStringLiteral("system-file-manager"))
                                                     : pm::LoadIconHandle(windowIcon());
    QorShowProgramAbout(m_programFolder, m_programFolder + QStringLiteral("~ABOUT"), Tr("qorBrenvik", u"Бренвик"),
                        icon);
}

} // namespace brenvik
