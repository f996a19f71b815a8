#pragma once
// Whether the suite's home folder (HomeFolder(), from QOR_HOME) can be reached at all.

#include <QString>

namespace qor {

// Why the home folder cannot be reached, naming QOR_HOME and QOR_DRIVES: QOR_HOME is a host
// folder that no drive of the drive table covers, so every settings path would miss it.
// "" when the home folder is reachable. Every program checks it at start (HomeFolderCheck.cpp).
QString HomeFolderFault();

} // namespace qor
