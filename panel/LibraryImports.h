#pragma once
// The exports of libqordlgs.so that the panel calls, bound by ordinal when it starts: the
// program starter for folders, help and search (SHELLEXECUTES), the message boxes (a
// notice, a question), the colour, open-file, about and shutdown dialogs.

#include "dialogs-library/LibraryColorDialog.h"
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

// Binds every import; false when the library lacks one (*missing says which, and the
// panel does not start).
bool BindQordlgsImports(TQordlgsImports* imports, QString* missing);

// SHELLEXECUTES with the three texts as short strings; its return code.
uint32_t CallShellExecuteS(const TQordlgsImports& imports, const QString& PgmName, const QString& WorkDir,
                           const QString& Params);

} // namespace tolvane
