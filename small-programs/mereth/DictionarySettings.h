#pragma once
// `mereth.cfg` in the program folder: four lines, each a decimal number ended by CR LF:
// the distance in pixels from the screen's right edge to the right edge of the window that
// was showing, the same from the bottom edge, automatic search (1: on), and the mode (1:
// the compact bar was showing). A line that is missing or no number counts as 0.

#include "platform/os/Os2Types.h"

#include <QSize>
#include <QString>

#include <ostream>

namespace mereth {

inline const QString SettingsFileName = QStringLiteral("mereth.cfg");

// A window's place by the distances of its right and bottom edges from the screen's.
struct TScreenMargins {
    int RightMargin = 0;
    int Bottom = 0;
    friend bool operator==(const TScreenMargins&, const TScreenMargins&) = default;
};
// Readable in test messages.
inline std::ostream& operator<<(std::ostream& os, const TScreenMargins& m)
{
    return os << "{" << m.RightMargin << ", " << m.Bottom << "}";
}

struct TDictionarySettings {
    TScreenMargins Place;
    bool AutoSearch = false; // only a third line of exactly 1
    bool ShortMode = false;  // a fourth line other than 0
    friend bool operator==(const TDictionarySettings&, const TDictionarySettings&) = default;
};

// A missing or unreadable file gives the defaults: the bottom right corner, automatic
// search off, the full window.
TDictionarySettings ReadDictionarySettings(const QString& os2Path);
// Replaces the file atomically; NO_ERROR or the failure's code.
os2::APIRET WriteDictionarySettings(const QString& os2Path, const TDictionarySettings& settings);

// The nearest place at which a window of `outer` size lies wholly on a screen of `screen`
// size (its top left corner on the screen when it is larger than the screen).
TScreenMargins PullOntoScreen(TScreenMargins place, QSize outer, QSize screen);

} // namespace mereth
