#pragma once
// Finding a folder's entry by its name without regard to case, for a path a user typed in
// the OS/2 form whose exact name is not there: the folder is read, and its names compared
// case-folded. Names taken from a listing never come here: they name their entry exactly.

#include <QString>

namespace os2 {

// The entry of a host folder that matches a name without regard to case: the lowest in
// byte order when several do; "" when none does. *folderRead (when asked) says whether the
// folder could be read at all.
QString CaseInsensitiveMatch(const QString& hostFolder, const QString& name, bool* folderRead = nullptr);

} // namespace os2
