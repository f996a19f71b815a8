#pragma once
// Test screens of a chosen size. The offscreen platform gives one screen of 800 x 800; the
// suite's full-screen windows have rules for the screens users have (1024 x 768, 800 x 600).
//
// A test program asks for its screen in CMake, and its main sets it up before the
// QApplication:
//     qor_add_test(qor_desktop_tests_800x600 SOURCES ... SCREEN 800x600)
// A program with its own main calls UseTestScreen before creating the QApplication.

#include <QByteArray>
#include <QSize>

namespace qor::testing {

// Makes the offscreen platform start with one screen of `size` (a configuration file in
// the test's runtime folder, named in QT_QPA_PLATFORM). Another platform chosen from
// outside, such as xcb under Xvfb, is left alone: its screen is the server's. False when
// the configuration could not be written.
bool UseTestScreen(QSize size);

// The value of QT_QPA_PLATFORM for an offscreen screen of `size` pixels, each `pixelRatio`
// of the screen's pixels to a unit (a screen of fine pixels, or QT_SCALE_FACTOR's part of
// one); empty when the configuration could not be written. For a test's child process: a
// death test, whose child starts the test program again, with a new application.
QByteArray TestScreenPlatform(QSize size, qreal pixelRatio = 1);

// The screen a test program built with SCREEN asked for (defined by the build).
QSize TestScreenSize();

} // namespace qor::testing
