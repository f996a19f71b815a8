#pragma once
// What the probes of drags between programs tell the test that moves the pointer
// (PrivateXServer::DragBetweenProbes), one line each (ProbeChecks.h prints them):
//   "DRAGGING begun"           the probe's own drag has begun
//   "OVER x y keys taken"      a drag move it has handled: the point on the screen, the keys
//                              held (DragKeysText) and "yes" or "no": whether it takes a drop there
//   "DROPPED x y keys"         a drop it has been given, before it handles it
// The test steps on only once the line it waits for has come.

#include <QString>
#include <QStringList>

namespace qor::testing {

// The keys of such a line: those of Shift, Control and Alt held, in that order, joined by
// '+'; "-" for none.
inline QString DragKeysText(bool shift, bool control, bool alt)
{
    QStringList held;
    if (shift)
        held << QStringLiteral("Shift");
    if (control)
        held << QStringLiteral("Control");
    if (alt)
        held << QStringLiteral("Alt");
    return held.isEmpty() ? QStringLiteral("-") : held.join(u'+');
}

} // namespace qor::testing
