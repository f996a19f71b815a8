#include "tests/soak/SanitizerReports.h"

#include <QRegularExpression>
#include <QStringList>

namespace qor::testing {

bool HoldsASanitizerFinding(const QString& log)
{
    // "==4711==WARNING: ..." as the runtime writes them, the process id first.
    static const QRegularExpression symbolizerWarning(
        QStringLiteral("^==\\d+==WARNING: (Can't read from symbolizer at fd \\d+|"
                       "Failed to use and restart external symbolizer!|"
                       "external symbolizer didn't start up correctly!)$"));
    bool warned = false;
    for (const QString& line : log.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!symbolizerWarning.match(trimmed).hasMatch())
            return true;
        warned = true;
    }
    // A log read empty (unreadable, or cut before its first line) is not taken for harmless.
    return !warned;
}

} // namespace qor::testing
