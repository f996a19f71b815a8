#pragma once
// The library's open-file dialog: the linked open-file dialog built from the library's
// form data, without a font of its own, asking for a new folder's name with the library's
// prompt and reporting a failure with its OK message box.

#include "dialogs-library/QorShortString.h"
#include "dialogs-library/Qordlgs.h"

#include "linked-dialogs/QOROpenDialog.h"

#include <QString>

namespace qordlgs {

class TQOROpenDialog : public qor::TQOROpenDialog {
    Q_OBJECT
public:
    TQOROpenDialog();

    // Builds the dialog as the linked one is built, but sets no font.
    void QOROpenDialogOnCreate();

protected:
    QString AskNewFolderName() override;
    void ReportCreateDirError() override;
    // The result crosses the boundary as a short string of 255 bytes.
    bool ResultFits(const QString& Path) const override;
};

// The running dialog while the export shows it.
extern TQOROpenDialog* QOROpenDialog;

// The chosen full path after OK, else "" (never longer than a short string holds).
QString OpenFileDialogExport(const QString& Caption, const QString& InitialDir, const QString& Filter);

} // namespace qordlgs

extern "C" {
// Ordinal 7.
QorShortString* QOROPENFILEDIALOG(const QorShortString* Caption, const QorShortString* InitialDir,
                                  const QorShortString* Filter, QorShortString* Result);
}
