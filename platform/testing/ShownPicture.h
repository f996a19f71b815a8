#pragma once
// What the screen shows of a top-level window at any scale: the picture the platform shows
// (the window's backing store, in the screen's pixels), not a fresh rendering of its
// controls, so that a window that never painted, or painted only part of itself, shows as it
// would to a user.

#include "platform/testing/TestEnvironment.h"

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace qor::testing {

// For a test's child process (a death test, which starts the test program again): one
// offscreen screen of `pixels` and the scale factor (QT_SCALE_FACTOR) `scale`, as a user of a
// large screen sets it.
class ScaledScreen {
public:
    ScaledScreen(QSize pixels, const QByteArray& scale);

private:
    ScopedEnv m_platform;
    ScopedEnv m_scale;
};

// The window's picture as its screen holds it, in the screen's pixels; null when it has none.
QImage ShownPicture(const QWidget* window);

// Waits until the shown window has painted; then what is wrong with its picture: blank (one
// colour throughout), smaller than the window, or a window (its frame) that does not fit its
// screen. Empty when nothing is.
QString ShownPictureFault(const QWidget* window);

} // namespace qor::testing
