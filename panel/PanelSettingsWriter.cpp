/*
 * Turns the panel's state into the lines of its settings file and writes them. PanelSettingsLines
 * builds the fixed sequence of comment and key lines. SavePanelSettingsFile first reads the
 * IndPanel2 value the file holds now, so that it is carried over, and then hands the lines to the
 * settings writer.
 */
#include "panel/PanelSettingsWriter.h"

#include "panel/PanelConfig.h"

#include "settings/Settings.h"

namespace tolvane {

namespace {

QString yesNo(bool flag)
{
    return flag ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

QStringList PanelSettingsLines(const TPanelSettings& s, const QString& indPanel2)
{
    // Colours are written as the decimal numbers of their pm::TColor values. The keys and their
    // order never change, and each key line follows its comment line, except Finder, which comes
    // straight after the find button's picture key.
    QStringList lines{
        QStringLiteral("//Tarnuk Desktop Environment"),
        QStringLiteral("//Tolvane settings file"),
        QStringLiteral("//color1 - color of Tolvane"),
        QStringLiteral("color1=") + QString::number(s.PanelColor),
        QStringLiteral("//color2 - color of menu button menu"),
        QStringLiteral("color2=") + QString::number(s.MenuColor),
        QStringLiteral("//color3 - clock color (by default=clYellow, and with days (clBlue) = Ukrainian flag ;-)"),
        QStringLiteral("color3=") + QString::number(s.ClockColor),
        QStringLiteral("//panel size: normal = system_ico_size; small=1/2 -//-"),
        QStringLiteral("size=") + (s.SmallPanel ? QStringLiteral("small") : QStringLiteral("normal")),
        QStringLiteral("//position from bottom of the screen"),
        QStringLiteral("bottom=") + QString::number(s.Bottom),
        QStringLiteral("//DynamicSize yes/no"),
        QStringLiteral("DynamicSize=") + yesNo(s.DynamicWidth),
        QStringLiteral("//OnTop yes/no"),
        QStringLiteral("OnTop=") + yesNo(s.StayOnTop),
        QStringLiteral("//IndPanel1 yes/no"),
        QStringLiteral("IndPanel1=no"),
        QStringLiteral("//IndPanel2 yes/no"),
        QStringLiteral("IndPanel2=") + (indPanel2.isEmpty() ? QStringLiteral("yes") : indPanel2),
        QStringLiteral("//show [<] [>] buttons yes/no"),
        QStringLiteral("Switches=") + yesNo(s.DrawersShown),
        QStringLiteral("//qi-button: normal, down, up"),
        QStringLiteral("qButton1=go.ico"),
        QStringLiteral("//drives-button"),
        QStringLiteral("bDrives=_drives.bmp"),
        QStringLiteral("//programs-button"),
        QStringLiteral("bProgs=_progs.bmp"),
        QStringLiteral("//favorites-button"),
        QStringLiteral("bFavor=_favor.bmp"),
        QStringLiteral("//docs-button"),
        QStringLiteral("bDocs=_docs.bmp"),
        QStringLiteral("//find-button"),
        QStringLiteral("bSearch=_search.bmp"),
        QStringLiteral("Finder=") + s.Finder,
        QStringLiteral("//help-button"),
        QStringLiteral("bHelp=_help.bmp"),
        QStringLiteral("//run-button"),
        QStringLiteral("bRun=_run.bmp"),
        QStringLiteral("//reboot-button"),
        QStringLiteral("bReset=_reset.bmp"),
        QStringLiteral("//shut-button"),
        QStringLiteral("bShutdown=_shutdown.bmp"),
        QStringLiteral("//:-) button <- reload configuration"),
        QStringLiteral("bSmile=_smile.bmp"),
    };
    // WindowButtons is only ever written as "no": when the window buttons are shown, the key and
    // its comment are left out, so the file has 47 lines instead of 45 only in this case.
    if (!s.WindowButtonsShown)
        lines << QStringLiteral("//open windows as buttons yes/no") << QStringLiteral("WindowButtons=no");
    return lines;
}

os2::APIRET SavePanelSettingsFile(const TPanelSettings& settings)
{
    // The default "yes" applies when the key is not found; whatever the file holds is written back
    // unchanged, and an empty value becomes "yes" in PanelSettingsLines.
    const QString indPanel2 = qor::GetConfigValue(PanelSettingsFile, QStringLiteral("IndPanel2"), QStringLiteral("yes"));
    return qor::SaveConfigFile(PanelSettingsFile, PanelSettingsLines(settings, indPanel2));
}

} // namespace tolvane
