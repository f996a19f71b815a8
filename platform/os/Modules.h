#pragma once
// Modules loaded while a program runs, as the system's DosLoadModule and DosQueryProcAddr:
// a shared library named without a folder is looked for beside the platform library (where
// the suite's libraries are installed, and linked in the build tree), then where the loader
// finds libraries; it is loaded once in the process, and a second load gives the same module.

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
