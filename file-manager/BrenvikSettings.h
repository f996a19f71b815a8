#pragma once
// `brenvik.cfg`, the file manager's own settings file in the settings folder: which parts
// of the window show, the view mode, the two themes, the outside tools. It is rewritten
// whole, always the same 27 lines, when the window closes and when the settings dialog is
// confirmed; keys the program never changes are carried over from the file as it is just
// before the write, so that a change made by hand survives.

#include "platform/os/Os2Types.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik {

QString BrenvikCfgName(); // "brenvik.cfg"

// The view modes as the file stores them.
enum TViewType : int { vtIcons = 0, vtTiles = 1, vtSmallIcons = 2, vtColumns = 3, vtText = 4 };

// What the window (or the settings dialog) decides; the rest is carried over.
struct TBrenvikCfgState {
    bool ShowInfoPanel = true;
    bool ShowStatus = true;
    bool ShowButtons = true;
    int ViewType = vtIcons;
    QString Theme;
    QString ITheme;
    // The search program and the text editor as the settings dialog sets them; without a
    // value (the window's close) they are carried over.
    std::optional<QString> FindUtil;
    std::optional<QString> TextUtil;
    // Names in the natural order ("f2" before "f10"); the default when the file has no value.
    bool NaturalOrder = true;
};

// The 27 lines, with the carried-over keys read from the file now.
QStringList BrenvikCfgLines(const TBrenvikCfgState& state);
// Writes them (atomically); the write's result code.
os2::APIRET SaveBrenvikCfg(const TBrenvikCfgState& state);

} // namespace brenvik
