#pragma once
// The progress window: one line of text in a small window in the middle of the screen,
// shown for a number of seconds while the calling thread waits.

#include "dialogs-library/QorShortString.h"

#include "platform/pm/Form.h"

#include <QString>

#include <cstdint>

class QLabel;

namespace qordlgs {

class TProgressForm : public pm::TForm {
    Q_OBJECT
public:
    TProgressForm();

    QLabel* TEXT1;
};

// Shows Text for Seconds seconds and removes the window again. The thread waits through
// the platform clock and serves no messages meanwhile; the window is painted before the
// wait. Seconds are held to 0 .. 32,767, so a negative number waits not at all. The body
// of SHOWPROGRESSS.
void ShowProgressWindow(const QString& Text, int Seconds);

} // namespace qordlgs

extern "C" {
// Ordinal 10.
void SHOWPROGRESSS(const QorShortString* Text, int16_t Seconds);
}
