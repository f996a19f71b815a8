#pragma once
// What the section bar tests share: a bar's three sections "One", "Two" and "Three", 60, 40
// and 50 pixels wide (lefts 0, 62 and 104 with the default spacing).

#include "controls/SectionBar.h"

#include <QPoint>

namespace qor::testing {

inline void AddThreeSections(TCoolBar2* bar)
{
    const char* texts[] = {"One", "Two", "Three"};
    const int widths[] = {60, 40, 50};
    for (int i = 0; i < 3; ++i) {
        TCoolSection2* s = bar->Sections()->Add();
        s->SetText(QString::fromLatin1(texts[i]));
        s->SetWidth(widths[i]);
    }
}

// The middle of a section, in the bar's Qt coordinates.
inline QPoint OverSection(TCoolBar2* bar, int section)
{
    const TCoolSection2* s = bar->Sections()->Items(section);
    return QPoint(bar->SectionLeft(s) + s->Width() / 2, bar->height() / 2);
}

} // namespace qor::testing
