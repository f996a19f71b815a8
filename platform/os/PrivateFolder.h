#pragma once
// A folder only the user may use (inside the platform layer): the private temporary folder
// and the folder of the recovery copies. It is made with mode 0700 when missing (its parent
// must be there); at every use it must be a folder, not a link, owned by the user, of mode
// 0700. One that is not is refused with a warning on the log that names it, and nothing is
// made or read in it.

#include "platform/os/Os2Types.h"

#include <QString>

namespace os2 {

// The folder open (O_PATH: for the *at calls), checked; -1 with the result code when it is
// refused (ERROR_ACCESS_DENIED) or cannot be made (ERROR_PATH_NOT_FOUND, ...). `what` names
// the folder in the warning ("The private temporary folder").
int OpenPrivateFolder(const QString& hostPath, const char* what, APIRET* rc);

// Whether a name may stand for one entry of such a folder: not empty, "." or "..", and
// without "/" or "\".
bool IsPlainEntryName(const QString& name);

} // namespace os2
