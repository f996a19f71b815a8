#pragma once
// What the soak takes from a program's sanitizer log file. A runtime that symbolizes through
// a program of its own (clang's starts llvm-symbolizer to match a leak to its suppressions, at
// the program's end) writes a warning to the log when that program cannot be used: the
// session's end ends every process of the session, the symbolizer a program just started
// among them. Such a warning is no finding about the program; every other line is.

#include <QString>

namespace qor::testing {

// True unless the log holds the runtime's warnings that its symbolizer failed and nothing else.
bool HoldsASanitizerFinding(const QString& log);

} // namespace qor::testing
