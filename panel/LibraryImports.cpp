/*
 * Binds the dialog library's exports by ordinal into a table of function pointers. It also wraps
 * the program starter so that Qt strings reach it as the library's short strings.
 */
#include "panel/LibraryImports.h"

#include "platform/os/Os2Types.h"

namespace tolvane {

bool BindQordlgsImports(TQordlgsImports* imports, QString* missing)
{
    // The position in this list fixes each pointer's slot: functions[i] is cast below to the type
    // of ordinals[i], so both lists must change together.
    const uint16_t ordinals[] = {qordlgs::ordSHELLEXECUTES,    qordlgs::ordQORMESSAGEBOX,
                                 qordlgs::ordQORCOLORDIALOG,   qordlgs::ordQOROPENFILEDIALOG,
                                 qordlgs::ordQORABOUTDIALOGS,  qordlgs::ordQORSHUTDOWNDLG,
                                 qordlgs::ordQORMESSAGEBOXOK};
    constexpr int count = int(sizeof ordinals / sizeof ordinals[0]);
    void* functions[count] = {};
    // When binding fails, the function returns before *imports is written.
    if (!qordlgs::LoadAndBindImports(ordinals, count, functions, missing))
        return false;
    imports->SHELLEXECUTES = reinterpret_cast<qordlgs::FnSHELLEXECUTES>(functions[0]);
    imports->QORMESSAGEBOX = reinterpret_cast<qordlgs::FnQORMESSAGEBOX>(functions[1]);
    imports->QORCOLORDIALOG = reinterpret_cast<qordlgs::FnQORCOLORDIALOG>(functions[2]);
    imports->QOROPENFILEDIALOG = reinterpret_cast<qordlgs::FnQOROPENFILEDIALOG>(functions[3]);
    imports->QORABOUTDIALOGS = reinterpret_cast<qordlgs::FnQORABOUTDIALOGS>(functions[4]);
    imports->QORSHUTDOWNDLG = reinterpret_cast<qordlgs::FnQORSHUTDOWNDLG>(functions[5]);
    imports->QORMESSAGEBOXOK = reinterpret_cast<qordlgs::FnQORMESSAGEBOXOK>(functions[6]);
    return true;
}

uint32_t CallShellExecuteS(const TQordlgsImports& imports, const QString& PgmName, const QString& WorkDir,
                           const QString& Params)
{
    if (!imports.SHELLEXECUTES)
        return 1; // ERROR_INVALID_FUNCTION: no starter to call
    // The library takes short strings; a cut path would open some other folder.
    if (!qordlgs::FitsShort(PgmName) || !qordlgs::FitsShort(WorkDir) || !qordlgs::FitsShort(Params))
        return os2::ERROR_FILENAME_EXCED_RANGE;
    const QorShortString pgmName = qordlgs::MakeShort(PgmName);
    const QorShortString workDir = qordlgs::MakeShort(WorkDir);
    const QorShortString params = qordlgs::MakeShort(Params);
    // The short strings live on this stack frame until the call returns; only their addresses are
    // passed.
    return imports.SHELLEXECUTES(&pgmName, &workDir, &params);
}

} // namespace tolvane
