// The library's exports with their fixed ordinals. An export appears here once it is built.
#include "dialogs-library/Qordlgs.h"
#include "dialogs-library/ExportDeclarations.h"

extern "C" {

static const QorExportEntry exportTable[] = {
    {qordlgs::ordDLLVER, "DLLVER", reinterpret_cast<void*>(&DLLVER)},
#include "dialogs-library/ExportTable-Dialogs.inc"
#include "dialogs-library/ExportTable-Services.inc"
#include "dialogs-library/ExportTable-Folders.inc"
#include "dialogs-library/ExportTable-Common.inc"
};

const QorExportEntry* QORDLGS_EXPORT_TABLE(uint32_t* count)
{
    if (count)
        *count = sizeof exportTable / sizeof exportTable[0];
    return exportTable;
}

} // extern "C"
