/*
 * Builds and saves brenvik.cfg. BrenvikCfgLines reads the carried keys from the file on disk, so
 * it has to run before that file is replaced. SaveBrenvikCfg builds the lines and passes them to
 * qor::SaveConfigFile in a single call.
 */
#include "file-manager/BrenvikSettings.h"

#include "platform/os/TextFile.h"
#include "settings/Settings.h"

namespace brenvik {

namespace {

QString Flag(bool on)
{
    // Booleans are written as "1" and "0".
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString BrenvikCfgName()
{
    return QStringLiteral("brenvik.cfg");
}

QStringList BrenvikCfgLines(const TBrenvikCfgState& state)
{
    const QString file = BrenvikCfgName();
    // carried writes back a key's current value as read from the file. GetConfigValue is used
    // below instead where a default ("0", "1000") is wanted.
    auto carried = [&](const char* key) { return qor::ReadConfigValue(file, QLatin1String(key)); };
    // An out-of-range view type such as 7 or -1 is written as vtIcons (0).
    const int viewType = state.ViewType >= vtIcons && state.ViewType <= vtText ? state.ViewType : vtIcons;
    // Keys and their comment lines keep a fixed order; Theme and ITheme come from the state even
    // when empty.
    QStringList lines{
        QStringLiteral("//Brenvik settings"),
        QStringLiteral("//Directory (Folder) description file"),
        QStringLiteral("id_diz=") + carried("id_diz"),
        QStringLiteral("//Show InfoPanel 1/0"),
        QStringLiteral("ShowInfoPanel=") + Flag(state.ShowInfoPanel),
        QStringLiteral("//Show Status 1/0"),
        QStringLiteral("ShowStatus=") + Flag(state.ShowStatus),
        QStringLiteral("//Show Buttons 1/0"),
        QStringLiteral("ShowButtons=") + Flag(state.ShowButtons),
        QStringLiteral("ShowButtonsText=")
            + qor::GetConfigValue(file, QStringLiteral("ShowButtonsText"), QStringLiteral("0")),
        QStringLiteral("//preview wait time"),
        QStringLiteral("WaitForPreview=")
            + qor::GetConfigValue(file, QStringLiteral("WaitForPreview"), QStringLiteral("1000")),
        QStringLiteral("//Type of View 0-pictograms, 1-tiles, 2-small icons, 3-columns, 4-text"),
        QStringLiteral("ViewType=") + QString::number(viewType),
        QStringLiteral("//theme (pictures on tool-buttons, logo, colors)"),
        QStringLiteral("Theme=") + state.Theme,
        QStringLiteral("//pictograms for filetypes theme"),
        QStringLiteral("ITheme=") + state.ITheme,
        QStringLiteral("//additional utilities"),
        QStringLiteral("//Search"),
        QStringLiteral("FindUtil=") + state.FindUtil.value_or(carried("FindUtil")),
        QStringLiteral("//text editor"),
        QStringLiteral("TextUtil=") + state.TextUtil.value_or(carried("TextUtil")),
        QStringLiteral("//archiver"),
        QStringLiteral("Archiver=") + carried("Archiver"),
        QStringLiteral("//Order of names 1-numbers by their value, 0-character by character"),
        QStringLiteral("NaturalOrder=") + Flag(state.NaturalOrder),
    };
    // Each line is a short string, key and "=" included.
    for (QString& line : lines)
        line = os2::LimitChars(line, qor::MaxTextChars);
    return lines;
}

os2::APIRET SaveBrenvikCfg(const TBrenvikCfgState& state)
{
    return qor::SaveConfigFile(BrenvikCfgName(), BrenvikCfgLines(state));
}

} // namespace brenvik
