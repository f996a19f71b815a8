#pragma once
// Modules loaded while a program runs, as the system's DosLoadModule and DosQueryProcAddr:
// a shared library named without a folder is found where the suite's libraries are (beside
// the programs when installed; in the build tree, where the platform library's run path
// says) and loaded once in the process; a second load gives the same module.

#include "platform/os/Os2Types.h"

#include <QString>

namespace os2 {

using HMODULE = void*;

// The results of module loading, with their system numbers.
enum : APIRET {
    ERROR_MOD_NOT_FOUND = 126,
    ERROR_PROC_NOT_FOUND = 127,
};

// NO_ERROR and the module in *module, or ERROR_MOD_NOT_FOUND with the system's reason in
// *failName.
APIRET DosLoadModule(QString* failName, const QString& moduleName, HMODULE* module);
// NO_ERROR and the entry point of that name in *address, or ERROR_PROC_NOT_FOUND.
APIRET DosQueryProcAddr(HMODULE module, const char* procName, void** address);

} // namespace os2
