// The name of the display the program's X connection was opened on. Apart from the other
// sources: Xlib's header defines macros (RootWindow, None, Bool) that clash with their names.
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

namespace os2::x11 {

QByteArray DisplayName()
{
    if (!Connection())
        return QByteArray();
    // Qt opens its connection through Xlib, which keeps the name it was opened with (the
    // -display argument, else DISPLAY); the environment is the fallback of a Qt without Xlib.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (Display* display = x11 ? x11->display() : nullptr) {
        if (const char* name = DisplayString(display))
            return QByteArray(name);
    }
    return qgetenv("DISPLAY");
}

} // namespace os2::x11
