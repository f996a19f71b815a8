#pragma once
// Where the bar and its parts go. Every size derives from the icon size: buttons are
// IconSize + 4 square, the bar IconSize + 8 high. Screen positions are Qt's (y down from the
// top) unless a name says PM (y up from the bottom).

#include "platform/pm/Geometry.h"
#include "platform/x11/DesktopWindows.h"

#include <QRect>
#include <QSize>

namespace tolvane {

inline int BarHeight(int iconSize)
{
    return iconSize + 8;
}

inline int ButtonSize(int iconSize)
{
    return iconSize + 4;
}

// The main button's place on the bar, from its left and top edges.
inline constexpr int MainButtonLeft = 16;
inline constexpr int ButtonTop = 2;
// The drawer buttons: width, and their distance from the bar's ends and lower edge.
inline constexpr int DrawerWidth = 14;
inline constexpr int DrawerMargin = 2;
// What stays on the screen of a bar slid away by a drawer.
inline constexpr int DrawerVisible = 16;

// Left edge of program button i (1-based), 2 pixels apart, after the main button.
inline int ProgramButtonLeft(int i, int buttonWidth)
{
    return (buttonWidth + 2) * i + 18;
}

// The bar's top edge for `bottom` pixels between its lower edge and the screen's.
inline int BarTop(int screenHeight, int barHeight, int bottom)
{
    return screenHeight - barHeight - bottom;
}

// The bar's left edge and width: as wide as the screen, or as wide as the indicator and the
// buttons need and centred (a negative left edge when that is wider than the screen).
struct TBarSpan {
    int Left = 0;
    int Width = 0;
};
TBarSpan BarSpan(bool dynamicWidth, int indicatorWidth, int programCount, int buttonWidth, int screenWidth);

// The bar's left edge after a click on [<] or [>]: slid away so that only its outer 16
// pixels stay on the screen, or back to the centre.
int LeftDrawerSlide(int left, int width, int screenWidth);
int RightDrawerSlide(int left, int width, int screenWidth);

// Where a button's popup menu opens (PM screen point of the menu's lower-left corner): at
// the button's upper edge while the button's lower-left corner is in the lower half of the
// screen, below the button otherwise.
pm::TPoint PopupPoint(pm::TPoint buttonLowerLeft, int iconSize, int screenHeight);

// The screen edge the bar keeps free of other windows: the bottom edge while the bar
// touches or stands near the bottom (no more than its own height above it), the top edge
// while it stands in the upper half, none otherwise; only the part of it on the screen.
// Thickness 0: nothing is reserved.
struct TReservedEdge {
    os2::ScreenEdge Edge = os2::ScreenEdge::Bottom;
    int Thickness = 0;
    int From = 0;
    int To = 0;
};
TReservedEdge ReservedEdge(const QRect& bar, const QSize& screen);

} // namespace tolvane
