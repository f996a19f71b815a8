#pragma once
// Runs a host program with an argument list, learning whether exec succeeded. Internal to
// the platform layer.

#include "platform/os/Os2Types.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace os2 {

// Starts `program` with `arguments` in `folder` with the environment `environment`
// ("NAME=value" each). Independent programs get a session of their own and are not
// children of the caller (nothing to collect); others stay children (waitpid).
// Result: NO_ERROR, or the system code of what failed (chdir, exec).
APIRET SpawnProgram(const QString& program, const QStringList& arguments, const QString& folder,
                    const QStringList& environment, bool independent, pid_t* pid);

} // namespace os2
