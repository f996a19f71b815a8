#pragma once
// The system's font faces mapped onto the fonts this machine has.
//
//   "WarpSans", "Helv", "Helvetica", "System Proportional", "System Proportional Non-ISO"
//                                         -> a sans-serif face (DejaVu Sans)
//   "WarpSans Bold"                       -> the same face, bold
//   "Courier", "System VIO", "System Monospaced"
//                                         -> a fixed-pitch face (DejaVu Sans Mono)
//   "Tms Rmn", "Times New Roman"          -> a serif face (DejaVu Serif)
//   anything else                         -> the family of this machine that the system's
//                                            font matching takes for that name
//
// Point sizes are those of the system's screen (96 dots per inch): 9 points are 12 pixels
// whatever the display reports, so that forms laid out in pixels look the same everywhere.
// The fixed-pitch faces stand for the system's fixed-pitch screen fonts: they draw every
// character on a cell of whole pixels.

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPaintDevice;

namespace pm {

enum TFontAttr : unsigned {
    faItalic = 0x01,
    faUnderscore = 0x02,
    faOutline = 0x04,
    faStrikeout = 0x08,
    faBold = 0x10,
};

// A font by face name and point size, with emphasis attributes.
QFont PmFont(const QString& faceName, int pointSize, unsigned attributes = 0);

// The system font, 9-point WarpSans: what every window, menu, message box and control shows
// unless it is given a font of its own.
QFont SystemFont();
// Makes the system font the application's font, for the widgets that have no font of their
// own and for those Qt gives a font by their class (menus, message boxes, tips). A program's
// main calls it once, right after it makes its application object: every text then asks
// for the one face and size, never for a generic face first.
void UseSystemFont();

// A font name in the presentation-parameter form, taken apart: the size in front of the first
// ".", then the face, then emphasis words ("10.Helv.Bold.Italic"). The words "Italic",
// "Underscore", "Outline", "Strikeout" and "Bold" count in any case and wherever they stand
// behind the face; other dotted words stay part of the face. Without "." the whole name is
// the face and there is no size.
struct TPmFontName {
    int PointSize = 0;
    bool SizeValid = false; // the part in front of the "." is a whole number
    QString FaceName;       // empty when nothing follows the "."
    unsigned Attributes = 0;
};
TPmFontName ParsePmFontName(const QString& name);

// A font from a font-name string: "WarpSans:9" (face, colon, size) or the presentation
// parameter form "9.WarpSans", "10.Helv.Bold" (size, dot, face, emphasis words). Without a
// usable size, 9 points (colon form) or 8 points (dot form).
QFont PmFontFromName(const QString& name);

// The pixel size of a point size on the system's screen.
int PointsToPixels(int points);

// True for the faces the system draws with fixed pitch.
bool IsFixedPitchFace(const QString& faceName);
// True for a font whose characters all take one width: one that says so, or one whose widths
// show it (a monospaced variable font may not say so).
bool HasFixedPitch(const QFont& font);

// True for the faces the system draws from outlines, in any size; the others are bitmap faces
// that come in the sizes FontPointSizes gives.
bool IsOutlineFace(const QString& faceName);

// The face names the system offers (the screen's font list), sorted.
QStringList ScreenFontFaces();
// The point sizes a face comes in (the system's screen fonts of that face).
QList<int> FontPointSizes(const QString& faceName);

// A font family installed on this machine (the system's font database).
struct TFontFamily {
    QString Name;
    bool FixedPitch = false;
    bool Scalable = false;
    QList<int> PointSizes; // those it comes in; for a scalable family the usual ones
};
// Every family, sorted by name; read once.
const QList<TFontFamily>& FontFamilies();
// The installed family the system's font matching takes for a name (an installed family of
// that name first, whatever the case of its letters).
QString MatchingFamily(const QString& name);

// Metrics of a fixed-pitch font: the character cell in whole pixels, at the resolution of
// `device` (a window: its screen's), else at the primary screen's.
struct TFixedMetrics {
    int CharWidth = 0;   // largest character increment
    int CharHeight = 0;  // ascent + descent
    int Ascent = 0;
    int Descent = 0;
};
TFixedMetrics FixedMetrics(const QFont& font, const QPaintDevice* device = nullptr);

// The fixed-pitch screen font of a face whose character cell comes closest to the size
// asked for, among the pixel sizes 6 to 48 (the smaller of equally close ones; the editor
// asks for "Courier" with a cell of 9 by 16), measured as FixedMetrics measures.
QFont FixedFontForCell(const QString& faceName, int cellWidth, int cellHeight, const QPaintDevice* device = nullptr);

} // namespace pm
