/*
 * Works out where the panel menu stands on the screen and which help file and search program its
 * buttons open; each function is a plain calculation or a file or setting look-up, with no state
 * kept between calls.
 */
#include "panel/PanelMenuRules.h"

#include "platform/os/DirSearch.h"
#include "settings/Settings.h"

namespace tolvane {

TMenuPlace PanelMenuPlace(int barLeft, int barBottom, int barHeight, int menuHeight, int screenHeight)
{
    TMenuPlace place{barLeft, barBottom + barHeight};
    // Worked example: a screen 768 high, a bar 38 high with its lower edge at 730 and a menu 200
    // high give 968 > 768, so Bottom becomes 768 − 38 − 200 = 530, with the menu's top at the
    // bar's lower edge.
    if (place.Bottom + menuHeight > screenHeight)
        place.Bottom = screenHeight - barHeight - menuHeight;
    return place;
}

THelpFile FindHelpFile(const QString& programFolder)
{
    const struct {
        const char* name;
        const char* program;
    } candidates[] = {
        {"Help\\tolvane.inf", "view.exe"}, {"qor_help_en.inf", "view.exe"}, {"qor_help_ru.inf", "view.exe"},
        {"readme_ru.txt", "e.exe"},        {"readme_en.txt", "e.exe"},
    };
    for (const auto& c : candidates) {
        const QString file = programFolder + QLatin1String(c.name);
        if (os2::IsPresent(file))
            return {QLatin1String(c.program), file};
    }
    return {};
}

QString SearchProgram(const QString& finder)
{
    // A finder that the panel's own settings name wins; an empty one falls back to the file
    // manager's setting.
    if (!finder.isEmpty())
        return finder;
    return qor::ReadConfigValue(QStringLiteral("brenvik.cfg"), QStringLiteral("FindUtil"));
}

} // namespace tolvane
