#pragma once
// Colours as the class library takes them.
//
// A `TColor` is 32 bits: a value of 0 or more is an RGB colour 0x00RRGGBB (red in bits 16
// to 23); a value with the top bit set names a system colour (0x80000000 + index), which
// a settings file stores as the negative decimal number of those 32 bits (clWindow,
// 0x80000005, is written -2147483643). System colours keep fixed values modelled on the
// system's default scheme, so that pictures and tests do not depend on the desktop theme.

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>

class QWidget;

namespace pm {

using TColor = int32_t;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(index)); }

// The system colours the suite names.
inline constexpr TColor clScrollbar = SystemColor(0);
inline constexpr TColor clBackGround = SystemColor(1);      // the desktop (SYSCLR_BACKGROUND)
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);          // 0x80000005
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);      // SYSCLR_BUTTONDARK
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);   // SYSCLR_BUTTONLIGHT
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);       // 0x80000017
inline constexpr TColor clInfo = SystemColor(24);           // 0x80000018
inline constexpr TColor clDlgWindow = SystemColor(25);      // dialog background (SYSCLR_DIALOGBACKGROUND)
inline constexpr int SystemColorCount = 26;

// Presentation Manager's names for the same colours.
inline constexpr TColor SYSCLR_BACKGROUND = clBackGround;
inline constexpr TColor SYSCLR_BUTTONDARK = clBtnShadow;
inline constexpr TColor SYSCLR_BUTTONLIGHT = clBtnHighlight;
inline constexpr TColor SYSCLR_DIALOGBACKGROUND = clDlgWindow;
inline constexpr TColor SYSCLR_WINDOW = clWindow;
inline constexpr TColor SYSCLR_WINDOWTEXT = clWindowText;

// Plain colours.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x800000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x808000;
inline constexpr TColor clNavy = 0x000080;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x008080;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clLtGray = 0xCCCCCC;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0xFFFF00;
inline constexpr TColor clBlue = 0x0000FF;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0x00FFFF;
inline constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGBColor(int red, int green, int blue)
{
    return ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
}

inline bool IsSystemColor(TColor color) { return color < 0; }

// The RGB value 0x00RRGGBB of any colour: system colours give their current value; an
// index beyond the known system colours gives black.
uint32_t ColorToRGB(TColor color);

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// Changes the value a system colour stands for (for this process).
void SetSystemColorValue(TColor systemColor, uint32_t rgb);

// The colour of a control (`Color`: its background) and its text colour (`PenColor`).
// A control given a background of its own and no text colour of its own keeps the
// palette's text colour where it is readable there, else takes a readable one (ReadableInk):
// the palette may be dark, the background the program's light one.
void SetColor(QWidget* control, TColor color);
void SetPenColor(QWidget* control, TColor color);
TColor ColorOf(const QWidget* control);
TColor PenColorOf(const QWidget* control);

// The contrast of two colours as WCAG 2 measures it: from 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// The least contrast at which text and glyphs read well.
inline constexpr double ReadableContrast = 4.5;
// Black or white, whichever contrasts more with `background`.
QColor ContrastingInk(const QColor& background);
// `ink` where it reaches ReadableContrast on `background`, else ContrastingInk.
QColor ReadableInk(const QColor& background, const QColor& ink);
// The least contrast at which a glyph, a frame or a focus mark is seen (WCAG 1.4.11).
inline constexpr double GlyphContrast = 3.0;
// `ink` where it reaches GlyphContrast on `background`, else ContrastingInk.
QColor SeenInk(const QColor& background, const QColor& ink);
// A picture drawn for a light face (a tool button's glyph) as it reads on `background`:
// every stroke seen on white (GlyphContrast) that is not seen on `background` takes
// ContrastingInk, its opacity kept; the others stay, and so does a bitmap's transparent
// colour (without alpha, the colour of its lower-left pixel). On a light background
// nothing changes.
QImage SeenGlyphs(const QImage& picture, const QColor& background);

} // namespace pm
