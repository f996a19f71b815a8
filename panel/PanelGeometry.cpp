/*
 * Pure arithmetic for placing the bar: its span, where the drawers slide it, where a button's
 * popup opens and which screen edge it keeps free. Each function works only from its arguments and
 * keeps no state.
 */
#include "panel/PanelGeometry.h"

#include <algorithm>

namespace tolvane {

TBarSpan BarSpan(bool dynamicWidth, int indicatorWidth, int programCount, int buttonWidth, int screenWidth)
{
    if (!dynamicWidth)
        return {0, screenWidth};
    // One slot more than there are programs, each a button plus a 2-pixel gap, with 40 pixels to
    // spare: indicator 100, 3 programs and buttons 28 wide give 100 + 4 × 30 + 40 = 260.
    const int width = indicatorWidth + (programCount + 1) * (buttonWidth + 2) + 40;
    // Integer division truncates toward zero, also for a bar wider than the screen.
    return {(screenWidth - width) / 2, width};
}

int LeftDrawerSlide(int left, int width, int screenWidth)
{
    // A bar in the left half slides off to the left and keeps 16 pixels on the screen, so width
    // 260 gives left −244; a bar already slid there comes back to the centre.
    if (left < screenWidth / 2)
        return DrawerVisible - width;
    return (screenWidth - width) / 2;
}

int RightDrawerSlide(int left, int width, int screenWidth)
{
    if (left < 0)
        return (screenWidth - width) / 2;
    return screenWidth - DrawerVisible;
}

pm::TPoint PopupPoint(pm::TPoint buttonLowerLeft, int iconSize, int screenHeight)
{
    if (buttonLowerLeft.y < screenHeight / 2)
        return {buttonLowerLeft.x, buttonLowerLeft.y + iconSize + 4};
    return {buttonLowerLeft.x, buttonLowerLeft.y - 2 * iconSize - 4};
}

TReservedEdge ReservedEdge(const QRect& bar, const QSize& screen)
{
    TReservedEdge edge;
    edge.From = std::max(0, bar.left());
    edge.To = std::min(screen.width(), bar.left() + bar.width()) - 1;
    if (edge.To < edge.From || bar.height() <= 0)
        return edge;
    const int gapBelow = screen.height() - (bar.top() + bar.height());
    const bool upperHalf = bar.top() + bar.height() / 2 < screen.height() / 2;
    if (upperHalf) {
        edge.Edge = os2::ScreenEdge::Top;
        edge.Thickness = std::max(0, bar.top() + bar.height());
    } else if (gapBelow <= bar.height()) {
        edge.Edge = os2::ScreenEdge::Bottom;
        // Only what is on the screen: a bar pushed partly below it keeps less.
        edge.Thickness = std::max(0, gapBelow + bar.height());
    }
    return edge;
}

} // namespace tolvane
