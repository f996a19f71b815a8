#pragma once
// Forms laid out in pixels for the system's screen fonts, shown with this machine's fonts.
//
// The forms were measured with the system's proportional screen faces (WarpSans, Helv),
// which draw about half their pixel size per character; the faces that stand for them here
// are wider, so texts ran together or were cut. A form that opts in (TForm::SetTextFit) is
// fitted the way dialog units fit a dialog:
// - once, before it is first shown, every control's position and size is scaled by the
//   ratio of the form's font to that design font (FontScale); a label sized to its text
//   stays sized to its text, and square controls without text (pictures, icons, the colour
//   wheel) keep their size and move with their centre;
// - each time it is shown, a label (or check box, radio button) whose text is wider than
//   its box grows into the free room beside it, and a label that runs under another
//   control ends before it when its text still fits.
// Full-screen windows, the panel bar, desktop objects and program windows whose geometry
// the design fixes do not opt in.

#include <QFont>
#include <QRect>

class QWidget;

namespace pm {

struct TFontScale {
    double x = 1.0;
    double y = 1.0;
};

// The ratio of a font in use to the design font of the same pixel size; never below 1.
TFontScale FontScale(const QFont& font);

// A design rectangle scaled as the controls are: its edges scaled, so that controls that
// touch go on touching.
QRect ScaleRect(const QRect& design, TFontScale scale);

// Scales the size of a form and the place and size of every control on it.
void ScaleForm(QWidget* form, TFontScale scale);

// Grows the labels below `root` whose text does not fit into free room, and ends labels
// that run under other controls before them.
void FitLabels(QWidget* root);

// Decorations (bevels, frame lines) lie under or around controls and count as no room
// taken: plain frames, and widgets marked here.
void SetDecoration(QWidget* widget);
bool IsDecoration(const QWidget* widget);

} // namespace pm
