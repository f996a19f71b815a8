#pragma once
// The exports of libqordlgs.so that the file manager calls: the prompt (ordinal 4), the
// open-file dialog (7), the about box (8) and the folder choice (11). One import table:
// the program loads the library and binds the table to it by ordinal once its window's first
// frame is shown (the library is not needed for it); tests fill it with fakes. Each call
// converts to and from the library's short strings; an entry left empty answers as a
// cancelled dialog.

#include "dialogs-library/Qordlgs.h"
#include "platform/pm/IconHandles.h"

#include <QString>

#include <cstdint>

namespace brenvik {

struct TLibraryImports {
    qordlgs::FnQORPROMPTDIALOG QORPROMPTDIALOG = nullptr;
    qordlgs::FnQOROPENFILEDIALOG QOROPENFILEDIALOG = nullptr;
    qordlgs::FnQORABOUTDIALOGS QORABOUTDIALOGS = nullptr;
    qordlgs::FnQORCHOOSEDIRDIALOG QORCHOOSEDIRDIALOG = nullptr;
};

// The table in use.
TLibraryImports& LibraryImports();
// Binds every entry to the library, loading it the first time; false (and why in *missing:
// the library cannot be loaded, or the ordinal it lacks) when it cannot, and the program
// should not go on.
bool BindLibraryImports(QString* missing = nullptr);
// Whether the last BindLibraryImports bound the table to the library.
bool LibraryImportsBound();
// The program's start: the table is bound by the first call through it, unless
// BindLibraryImports comes first.
void BindLibraryImportsAtFirstCall();

// The text typed, "" after Cancel. A text longer than the library passes (255 bytes) comes
// back cut, and *tooLong (when asked) says so; otherwise *tooLong is false.
QString QorPromptDialog(const QString& Prompt, const QString& Caption, const QString& Default,
                        bool* tooLong = nullptr);
// The full path chosen, "" after Cancel.
QString QorOpenFileDialog(const QString& Caption, const QString& InitialDir, const QString& Filter);
// Shows the about box with the four files' texts; returns when it is closed.
uint16_t QorAboutDialogs(const QString& AboutFile, const QString& AuthorsFile, const QString& ThanksFile,
                         const QString& Caption, const QString& ProgramName, const QString& LicenceFile,
                         pm::HPOINTER Icon);
// The program's about box (qordlgs::ShowProgramAbout) through the table.
uint16_t QorShowProgramAbout(const QString& programFolder, const QString& aboutFile, const QString& programName,
                             pm::HPOINTER icon);
// The folder chosen, "" unless closed with OK.
QString QorChooseDirDialog(const QString& Caption, const QString& Prompt);

} // namespace brenvik
