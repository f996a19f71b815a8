#pragma once
// Other units' exports as the folder dialogs and the mine game call them: through the
// export table by ordinal, as a program would, so each unit keeps to its own forms.
// An export the library does not carry does nothing and answers as documented.

#include <QString>

#include <cstdint>

namespace qordlgs {

// QORMESSAGEBOXOK; the icon handle is drawn, never freed (0: none).
void CallMessageBoxOk(const QString& text, const QString& caption, uint32_t icon);

// QORPROMPTDIALOG: the text typed, "" when the prompt was cancelled or is missing.
QString CallPromptDialog(const QString& prompt, const QString& caption, const QString& defaultText);

// SHELLEXECUTE: the start's return code; ERROR_INVALID_FUNCTION (1) when the library has
// no program starter.
uint32_t CallShellExecute(const QString& program, const QString& workDir, const QString& params, bool noQuote);

// QORFOLDER: the home folder (the settings' own answer when the export is missing).
QString CallQorFolder();

} // namespace qordlgs
