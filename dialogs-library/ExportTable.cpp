// The library's exports with their fixed ordinals. An export appears here once it is built.
#include "Qordlgs.h"
#include "ExportDeclarations.h"

extern "C" {

static const QorExportEntry exportTable[] = {
    {qordlgs::ordDLLVER, "DLLVER", reinterpret_cast<void*>(&DLLVER)},
#include "ExportTable-Dialogs.inc"
#include "ExportTable-Services.inc"
#include "ExportTable-Folders.inc"
#include "ExportTable-Common.inc"
};

const QorExportEntry* QORDLGS_EXPORT_TABLE(uint32_t* count)
{
    if (count)
        *count = sizeof exportTable / sizeof exportTable[0];
    return exportTable;
}

} // extern "C"
