#pragma once
// The desktop as a screen reader reads it: a list whose items are the desktop objects,
// each named by its caption as it shows, with its selection, its place and whether it is
// the current icon; the current icon is the list's focused child. The icons are painted
// by the desktop window, so Qt alone would show a nameless window.

class QAccessibleInterface;
class QObject;
class QString;

namespace wex {

class TMainForm;

// Adds the desktop's interface to Qt's accessibility factories, once per program.
void InstallDesktopAccessible();

// Tells a screen reader which object is current now (nothing while none listens).
void TellCurrentObject(TMainForm* desktop);

} // namespace wex
