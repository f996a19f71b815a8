#pragma once
// The two comment lines that head desktop.progs, as the desktop writes them.

#include <QByteArray>

namespace wex::testing {

inline const QByteArray DesktopProgsHeader =
    "//Objects on the Desktop, format of record is:\r\n"
    "//type, caption, icon (full path or path from \\..\\qor\\), X, Y, filename, path, parameters";

} // namespace wex::testing
