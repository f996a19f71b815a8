#pragma once
// The text of a shortcut file as the file manager writes it: its section and comment lines,
// then the type, the object, the working folder and the parameters, a line each.

#include <QByteArray>

namespace brenvik::testing {

inline QByteArray ShortcutFileText(const char* type, const char* object = "C:\\x\\", const char* work = "C:\\",
                                   const char* parameters = "")
{
    return QByteArray("[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\n") + type + "\r\n" + object + "\r\n"
        + work + "\r\n" + parameters + "\r\n";
}

} // namespace brenvik::testing
