/*
 * Reads tolvane.cfg into the panel's size, its drawer switch and its look. Each reader goes to the
 * file itself and compares switch values exactly.
 */
#include "panel/PanelConfig.h"

#include "settings/Settings.h"

namespace tolvane {

TPanelSize ReadPanelSize(int systemIconWidth)
{
    TPanelSize size;
    size.IconSize = systemIconWidth;
    // With size=small and a 32-pixel system icon, IconSize becomes 16. Any other value, "Small"
    // included, keeps 32.
    if (qor::GetConfigValue(PanelSettingsFile, QStringLiteral("size"), QStringLiteral("normal")) == u"small") {
        size.IconSize /= 2;
        size.SmallPanel = true;
    }
    return size;
}

bool ReadDrawersShown()
{
    // The default "yes" means a missing key shows the drawers.
    return qor::GetConfigValue(PanelSettingsFile, QStringLiteral("Switches"), QStringLiteral("yes")) != u"no";
}

QStringList MenuPictureKeys()
{
    return {QStringLiteral("bDrives"), QStringLiteral("bProgs"),  QStringLiteral("bFavor"),
            QStringLiteral("bDocs"),   QStringLiteral("bSearch"), QStringLiteral("bHelp"),
            QStringLiteral("bRun"),    QStringLiteral("bReset"),  QStringLiteral("bShutdown"),
            QStringLiteral("bSmile")};
}

TPanelLook ReadPanelLook()
{
    // Every key from one look-up of the file.
    const qor::ConfigFileValues file(PanelSettingsFile);
    // The lambda returns the raw text, which the switches below compare exactly.
    auto value = [&file](const char* key) { return file.Value(QLatin1String(key)); };
    TPanelLook look;
    look.PanelColor = file.Long(QStringLiteral("color1"));
    look.MenuColor = file.Long(QStringLiteral("color2"));
    look.ClockColor = file.Long(QStringLiteral("color3"));
    look.Bottom = file.Int(QStringLiteral("bottom"));
    look.DynamicWidth = value("DynamicSize") == u"yes";
    look.StayOnTop = value("OnTop") == u"yes";
    look.HideIndicator = value("IndPanel2") == u"no";
    // WindowButtons is on by default, unlike the other switches here; only "no" turns it off.
    look.WindowButtons = value("WindowButtons") != u"no";
    look.MainIcon = value("qButton1");
    // One entry is added per key, in MenuPictureKeys' order, whatever the file holds for that key.
    for (const QString& key : MenuPictureKeys())
        look.MenuPictures.append({key, file.Value(key)});
    look.Finder = value("Finder");
    return look;
}

} // namespace tolvane
