#pragma once
// What this machine's font matching (fontconfig) takes for a family name, so that a test of
// fonts holds whatever font packages a machine has: it compares a program's font with the
// system's match instead of with a family or size only some machines' fonts give.

#include <QString>

namespace qor::testing {

struct SystemFontMatch {
    QString family;     // "" when the system matches nothing
    int pixelSize = 0; // the size asked of an outline font; a bitmap font's own nearest size
};

SystemFontMatch MatchSystemFont(const QString& family, int pixelSize);

} // namespace qor::testing
