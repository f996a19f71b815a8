#pragma once
// The two comment lines that head desktop.progs, as the desktop writes them.

#include <QByteArray>
#include <QString>

namespace wex::testing {

inline const QByteArray DesktopProgsHeader =
    "//Objects on the Desktop, format of record is:\r\n"
    "//type, caption, icon (full path or path from \\..\\qor\\), X, Y, filename, path, parameters";

// The mark of a desktop that has added its Trash object once: with it, the desktop keeps
// a test's table as the test wrote it.
inline const QString TrashAddedFile = QStringLiteral("qor/QORConf/wexadded.cfg");
inline const QByteArray TrashAddedMark = "trash=1\r\n";

} // namespace wex::testing
