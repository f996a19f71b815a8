#include "platform/testing/TestEnvironment.h"

#include <QDir>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace qor::testing {

void prepareTestEnvironment(bool gui)
{
    setenv("QOR_TEST", "1", 1);
    setenv("QOR_SYSTEM_ACTIONS", "record", 1);
    // xvfb-run sets DISPLAY and expects xcb: only default when nobody chose.
    if (gui)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string runtime = "/tmp/qor-test-runtime-XXXXXX";
    if (mkdtemp(runtime.data()))
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

QString sourceDir()
{
    const QString dir = qEnvironmentVariable("QOR_SOURCE_DIR");
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

QString dataFile(const char* testFolder, const QString& name)
{
    return sourceDir() + QLatin1Char('/') + QString::fromUtf8(testFolder) + QStringLiteral("/data/") + name;
}

} // namespace qor::testing
