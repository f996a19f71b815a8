#pragma once
// The panel's settings file tolvane.cfg (in the home folder's QORConf) as the panel reads it.
//
// Switches are compared exactly, letter case and blanks included: only "yes", "no" and
// "small" as written count; any other value is the default. Keys the file lacks give the
// readers' defaults (colour 0, bottom 0, switches off); nothing is reported.

#include "platform/pm/SysColors.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tolvane {

inline const QString PanelSettingsFile = QStringLiteral("tolvane.cfg");

// The sizes that follow from "size": the system icon width, halved (rounding down) for
// size=small.
struct TPanelSize {
    int IconSize = 32;
    bool SmallPanel = false;
};
TPanelSize ReadPanelSize(int systemIconWidth);

// "Switches": the drawer buttons are shown unless it is exactly "no".
bool ReadDrawersShown();

// One picture of the panel menu: its key and the file name the key holds.
struct TPictureKey {
    QString Key;
    QString File;
};

// What the loader applies, in the order it reads the keys.
struct TPanelLook {
    pm::TColor PanelColor = 0;  // color1
    pm::TColor MenuColor = 0;   // color2
    pm::TColor ClockColor = 0;  // color3
    // bottom: the distance of the bar's lower edge above the screen's lower edge, the low 16
    // bits taken as signed (65535 is -1).
    int Bottom = 0;
    bool DynamicWidth = false;  // DynamicSize=yes
    bool StayOnTop = false;     // OnTop=yes
    bool HideIndicator = false; // IndPanel2=no
    bool WindowButtons = true;  // WindowButtons=no hides the open windows' buttons
    QString MainIcon;           // qButton1
    // bDrives, bProgs, bFavor, bDocs, bSearch, bHelp, bRun, bReset, bShutdown, bSmile.
    QVector<TPictureKey> MenuPictures;
    QString Finder;
};
TPanelLook ReadPanelLook();

// The picture keys of the panel menu in the loader's order.
QStringList MenuPictureKeys();

} // namespace tolvane
