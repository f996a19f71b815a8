#pragma once
// What the forms of the service units share: the class library's bevel, labels placed the
// way their form records place them, and the pictures stored with the forms.

#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"

#include <QFrame>
#include <QPixmap>
#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace qordlgs::services {

// The class library's bevel: a raised or lowered box, or a frame line.
enum class BevelShape { RaisedBox, LoweredBox, Frame };
QFrame* NewBevel(QWidget* parent, const char* name, BevelShape shape);

// A label at its place (left, bottom, bottom-up); width 0 sizes it to its text.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, int left, int bottom, int width = 0,
                 int height = 0);
// Sizes an auto-size label to its text again, keeping its left and bottom edges.
void AutoSize(QLabel* label);

// The form's font on the form and every control: the class library's default for forms.
void SetFormFont(QWidget* form, const QString& faceName, int points);

// A flat 40 x 40 tool-bar button showing a picture (the suite's explorer-style button).
QAbstractButton* NewExplorerButton(QWidget* parent, const char* name, const QPixmap& glyph, int left, int bottom);

// Empties an edit field that held a secret, leaving no copy in its undo history.
void ClearSecretField(QLineEdit* edit);

// Pictures stored with the forms.
enum class Picture {
    Emblem,   // 40 x 40, the product's emblem: a blue swirl
    Reboot,   // 40 x 40, a circular arrow
    TurnOff,  // 40 x 40, a power sign
    LogIn,    // 40 x 40, a key
    RunIcon,  // 32 x 32, the run dialog's icon
    KeyIcon,  // 32 x 32, the password manager's icon
};
QPixmap StoredPicture(Picture picture);

} // namespace qordlgs::services
