#pragma once
// The library's own dialogs as the service units call them: through the export table, as
// a program would, so that each unit keeps to its own form.

#include <QString>

namespace qordlgs {

// QORMESSAGEBOXOK with no icon. (An export the library lacks does nothing.)
void ShowErrorBox(const QString& text, const QString& caption);

// SHOWPROGRESSS: the text for `seconds` seconds, blocking the calling thread.
void ShowProgress(const QString& text, int seconds);

// QOROPENFILEDIALOG: false when the library carries no open-file dialog; otherwise *path
// receives the chosen path, empty when the user cancelled.
bool OpenFileDialog(const QString& caption, const QString& initialDir, const QString& filter, QString* path);

} // namespace qordlgs
