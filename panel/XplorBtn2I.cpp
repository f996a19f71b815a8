/*
 * Paints an icon handle where the speed button would draw its glyph. SetIcon stores the handle and
 * repaints, and each paint fills the clip area with the button's colour, then draws any icon at
 * IconPosition's offset.
 */
#include "panel/XplorBtn2I.h"

#include "platform/pm/Canvas.h"
#include "platform/pm/SysColors.h"

namespace tolvane {

TExplorerButton2I::TExplorerButton2I(QWidget* parent) : qor::TExplorerButtonBase(parent)
{
    setObjectName(QStringLiteral("ExplorerButton2I"));
}

TExplorerButton2I::~TExplorerButton2I() = default;

void TExplorerButton2I::SetIcon(pm::HPOINTER value)
{
    m_icon = value;
    update();
}

// Height 36, icon 32: (36 - 32) / 2 - 1 = 1, or 2 when pressed.
int TExplorerButton2I::IconPosition(int height, int sysIconSize, bool down)
{
    // Both coordinates from the height: the panel's buttons are square.
    return (height - sysIconSize) / 2 - 1 + (down ? 1 : 0);
}

void TExplorerButton2I::DrawButtonGlyph(pm::TCanvas& canvas, const QImage&, bool Pressed)
{
    const int p = IconPosition(height(), SysIconSize, Pressed);
    canvas.FillRect(canvas.ClipRect(), pm::ColorOf(this));
    if (m_icon != pm::NULLHANDLE)
        pm::WinDrawPointer(canvas, p, p, m_icon, Mini ? pm::DP_MINI : pm::DP_NORMAL);
}

} // namespace tolvane
