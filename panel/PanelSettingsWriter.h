#pragma once
// The panel's settings file tolvane.cfg as the panel writes it: the same 45 lines,
// comments that explain each key, the keys that follow the panel's state, and keys with
// fixed values; two lines more (a comment and WindowButtons=no) only when the open windows'
// buttons are hidden, so that a file of the bar's own keys stays as other readers know it. The picture keys are always written with the shipped file names, so a
// picture a user entered is replaced by the next save; IndPanel2 and Finder are carried
// over; IndPanel1 is always "no".

#include "platform/os/Os2Types.h"
#include "platform/pm/SysColors.h"

#include <QString>
#include <QStringList>

namespace tolvane {

// The panel's state at the moment of saving.
struct TPanelSettings {
    pm::TColor PanelColor = 0; // color1
    pm::TColor MenuColor = 0;  // color2
    pm::TColor ClockColor = 0; // color3
    bool SmallPanel = false;   // size
    int Bottom = 0;            // the bar's lower edge above the screen's lower edge
    bool DynamicWidth = false; // DynamicSize
    bool StayOnTop = false;    // OnTop
    bool DrawersShown = true;  // Switches
    bool WindowButtonsShown = true; // WindowButtons, written only as "no"
    QString Finder;            // as the loader last read it
};

// The 45 lines, or 47. `indPanel2` is what the file holds for IndPanel2 before this write; an
// empty value is written as "yes".
QStringList PanelSettingsLines(const TPanelSettings& settings, const QString& indPanel2);

// Replaces tolvane.cfg in the settings folder with those lines, IndPanel2 taken from the
// file as it is now. The old file stays when the write fails.
os2::APIRET SavePanelSettingsFile(const TPanelSettings& settings);

} // namespace tolvane
