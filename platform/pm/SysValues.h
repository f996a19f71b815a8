#pragma once
// System values of Presentation Manager (WinQuerySysValue): screen, icon and frame sizes.

#include <cstdint>

namespace pm {

enum : int {
    SV_CXSIZEBORDER = 4,
    SV_CYSIZEBORDER = 5,
    SV_CXSCREEN = 20,
    SV_CYSCREEN = 21,
    SV_CXVSCROLL = 22,   // width of a vertical scroll bar
    SV_CYHSCROLL = 23,   // height of a horizontal scroll bar
    SV_CXBORDER = 26,
    SV_CYBORDER = 27,
    SV_CXDLGFRAME = 28,
    SV_CYDLGFRAME = 29,
    SV_CYTITLEBAR = 30,
    SV_CYMENU = 35,
    SV_CXICON = 38,
    SV_CYICON = 39,
    SV_CXPOINTER = 40,
    SV_CYPOINTER = 41,
};

// The value in force: one set with WinSetSysValue in this process, else the system's
// (the screen's size, icons of 32 pixels, the frame sizes of the system's dialogs).
int WinQuerySysValue(int sysValue);
// Overrides a value for this process; false for a value the system does not let change.
bool WinSetSysValue(int sysValue, int value);
// Forgets every override (tests).
void ResetSysValues();

} // namespace pm
