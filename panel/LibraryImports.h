#pragma once
// The exports of libqordlgs.so that the panel calls, bound by ordinal once the bar is on the
// screen or at the first call before then: the program starter for folders, help and search
// (SHELLEXECUTES), the message boxes (a notice, a question), the colour, open-file, about
// and shutdown dialogs.

#include "dialogs-library/LibraryColorDialog.h"
#include "dialogs-library/LibraryLoading.h"
#include "dialogs-library/LibraryOpenDialog.h"
#include "dialogs-library/Qordlgs.h"
#include "dialogs-library/ShellExecute.h"
#include "dialogs-library/ShutdownDialog.h"

#include <QString>

namespace tolvane {

struct TQordlgsImports {
    qordlgs::FnSHELLEXECUTES SHELLEXECUTES = nullptr;
    qordlgs::FnQORMESSAGEBOXOK QORMESSAGEBOXOK = nullptr;
    qordlgs::FnQORMESSAGEBOX QORMESSAGEBOX = nullptr;
    qordlgs::FnQORCOLORDIALOG QORCOLORDIALOG = nullptr;
    qordlgs::FnQOROPENFILEDIALOG QOROPENFILEDIALOG = nullptr;
    qordlgs::FnQORABOUTDIALOGS QORABOUTDIALOGS = nullptr;
    qordlgs::FnQORSHUTDOWNDLG QORSHUTDOWNDLG = nullptr;
};

// Loads the library and binds every import; false when it cannot be loaded or lacks one
// (*missing says why, and the panel does not go on).
bool BindQordlgsImports(TQordlgsImports* imports, QString* missing);
// The panel's table as the program starts: bound by BindQordlgsImports at its first use.
using TQordlgsImportsAtFirstUse = qordlgs::TImportsAtFirstUse<TQordlgsImports>;

// SHELLEXECUTES with the three texts as short strings; its return code.
uint32_t CallShellExecuteS(const TQordlgsImports& imports, const QString& PgmName, const QString& WorkDir,
                           const QString& Params);

} // namespace tolvane
