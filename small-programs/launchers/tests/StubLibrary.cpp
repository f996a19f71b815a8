// The stand-in library's exports: DLLVER (from the frame) and SHOWSAPER, nothing else.
#include "dialogs-library/Qordlgs.h"

#include <cstdio>

extern "C" void SHOWSAPER()
{
    std::printf("SHOWSAPER\n");
    std::fflush(stdout);
}

extern "C" const QorExportEntry* QORDLGS_EXPORT_TABLE(uint32_t* count)
{
    static const QorExportEntry table[] = {
        {qordlgs::ordDLLVER, "DLLVER", reinterpret_cast<void*>(&DLLVER)},
        {qordlgs::ordSHOWSAPER, "SHOWSAPER", reinterpret_cast<void*>(&SHOWSAPER)},
    };
    if (count)
        *count = sizeof table / sizeof table[0];
    return table;
}
