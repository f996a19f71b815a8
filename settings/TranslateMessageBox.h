#pragma once
// The message box of Translate for programs with windows (library qor_settings_box).

#include <QString>

namespace qor {

// Shows text in the standard modal message box, titled with the running program's file
// name, with one OK button; without a QApplication it goes to the warning log instead.
void ShowTranslateMessageBox(const QString& text);

// The message box's own word of a key (its title or a standard button's caption) in the
// language the suite's texts are shown in; `english` where the language file has none. The
// language files are read once, at the first word asked for after InstallTranslateMessageBox,
// and that reading serves every box of the process.
QString TranslateMessageBoxWord(const char* key, const char* english);

// Makes Translate report through ShowTranslateMessageBox, and the message box show its
// title and standard buttons through TranslateMessageBoxWord. Every program with windows
// calls it once at start-up, after creating its QApplication.
void InstallTranslateMessageBox();

// The same for a library that keeps its own copy of this layer (the dialogs library): its
// Translate reports through its box, and the message box takes its words through its hook
// only where the program installed none, so that one reading serves the process.
void InstallTranslateMessageBoxInLibrary();

} // namespace qor
