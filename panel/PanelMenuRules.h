#pragma once
// Where the panel menu stands and what its help and find buttons open, without widgets. Positions
// are PM screen coordinates: distances from the screen's left and lower edges.

#include <QString>

namespace tolvane {

// The menu's left and lower edges: on the bar's upper edge, from the bar's left edge; when
// it would leave the screen at the top, its upper edge the bar's height below the screen's
// upper edge (directly below a bar at the top).
struct TMenuPlace {
    int Left = 0;
    int Bottom = 0;
};
TMenuPlace PanelMenuPlace(int barLeft, int barBottom, int barHeight, int menuHeight, int screenHeight);

// The first help file of the program folder that is present, and the program that opens
// it: the panel's help book, the suite's English and Russian books, then the Russian and
// English read-me files. Program "" when there is none.
struct THelpFile {
    QString Program; // "view.exe" or "e.exe"
    QString File;
};
THelpFile FindHelpFile(const QString& programFolder);

// The search program the find button starts: the bar's own (`Finder` of tolvane.cfg, as the
// loader read it), else the one the file manager's Find starts (`FindUtil` of brenvik.cfg,
// which its settings dialog sets); "" when neither is set.
QString SearchProgram(const QString& finder);

} // namespace tolvane
