#pragma once
// The search programs a machine may have, for the advice the file manager's and the
// panel's Find give while no search program is set: name one that is installed, or say
// that none is.

#include <QString>

namespace qor {

// The first of the known search programs (catfish, kfind, searchmonkey: each takes the
// folder to search as its argument) found in PATH, by the bare name a setting takes; ""
// when none is installed.
QString InstalledSearchTool();

// One sentence for after "no search program is set": the installed one to enter, or that
// none is installed and which to install.
QString SearchToolAdvice();

} // namespace qor
