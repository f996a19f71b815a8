#pragma once
// The Fusion style's header section, drawn so that Qt's raster engine keeps it on the
// painting thread. A single fill or line of about a hundred pixel rows or more that is not
// one opaque colour (a gradient, a line with alpha; Fusion draws a section's top line
// pixel by pixel) is shared out to the GUI thread pool, whose first use starts its worker
// threads and waits for them: a grid's first paint paid that for one wide section.

#include <QStyle>

class QPainter;
class QStyleOptionHeader;

namespace pm {

// Rows one fill may cover and stay on the painting thread: the engine shares out 96 or more.
inline constexpr int RowsPerBand = 48;

// Draws a header section as the Fusion style does, its gradient in bands and its lines as
// fills one row or column wide. False, drawing nothing, for what only the style itself
// draws the same: a palette whose window is a gradient, a section marked as a drop target,
// a painter that scales or does not draw over what is there.
bool DrawHeaderSection(const QStyleOptionHeader& option, QPainter* painter);

} // namespace pm
