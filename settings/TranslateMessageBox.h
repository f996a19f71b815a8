#pragma once
// The message box of Translate for programs with windows (library qor_settings_box).

#include <QString>

namespace qor {

// Shows text in the standard modal message box, titled with the running program's file
// name, with one OK button; without a QApplication it goes to the warning log instead.
void ShowTranslateMessageBox(const QString& text);

// Makes Translate report through ShowTranslateMessageBox. Every program with windows
// calls it once at start-up, after creating its QApplication.
void InstallTranslateMessageBox();

} // namespace qor
