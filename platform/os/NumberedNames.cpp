#include "platform/os/NumberedNames.h"

#include "platform/os/HostNames.h"

namespace os2 {

QString NumberedName(const QString& name, int64_t n)
{
    if (n <= 1)
        return name;
    constexpr qsizetype NameBytes = 255;
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    const qsizetype dot = name.lastIndexOf(u'.');
    QString stem = dot > 0 ? name.left(dot) : name;
    QString extension = dot > 0 ? name.mid(dot) : QString();
    // An extension too long to leave room for a stem is taken as part of the name.
    if (HostNameToBytes(extension).size() + HostNameToBytes(suffix).size() >= NameBytes) {
        stem = name;
        extension.clear();
    }
    const qsizetype room = NameBytes - HostNameToBytes(suffix + extension).size();
    // Each character whole: a surrogate pair, a raw byte's code point.
    while (!stem.isEmpty() && HostNameToBytes(stem).size() > room)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() && stem.at(stem.size() - 2).isHighSurrogate() ? 2 : 1);
    return stem + suffix + extension;
}

} // namespace os2
