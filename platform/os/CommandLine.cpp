#include "platform/os/CommandLine.h"

namespace os2 {

QStringList SplitArguments(const QString& parameters)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    auto finish = [&] {
        if (current.startsWith(u'"'))
            current.remove(0, 1);
        if (current.endsWith(u'"'))
            current.chop(1);
        arguments << current;
        current.clear();
        inArgument = false;
    };
    for (const QChar c : parameters) {
        if (!quoted && (c == u' ' || c == u'\t')) {
            if (inArgument)
                finish();
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        current += c;
        inArgument = true;
    }
    if (inArgument)
        finish();
    return arguments;
}

} // namespace os2
