#include "platform/testing/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace qor::testing {

namespace {

// The process's private runtime folder in the temporary folder, removed when the process
// ends; only by the process that made it, not by a forked child.
struct RuntimeFolder {
    std::string path;
    pid_t owner = 0;

    ~RuntimeFolder()
    {
        std::error_code ignored;
        if (!path.empty() && owner == getpid())
            std::filesystem::remove_all(path, ignored);
    }
};

RuntimeFolder runtimeFolder;

} // namespace

bool InDeathTestProcess()
{
    return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

void prepareTestEnvironment(bool gui)
{
    setenv("QOR_TEST", "1", 1);
    setenv("QOR_SYSTEM_ACTIONS", "record", 1);
    // Every program a test starts, a whole session's too, reaches no Trash of the machine's
    // file systems: the tops it is given are none, unless the test gives its own.
    setenv("QOR_TRASH_TOPS", "", 1);
    // A test run from inside a session of the suite ends no session.
    unsetenv("QOR_SESSION_PID");
    // xvfb-run sets DISPLAY and expects xcb: only default when nobody chose.
    if (gui)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::error_code noTemp;
    std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
    if (noTemp)
        temp = "/tmp";
    std::string runtime = (temp / "qor-test-runtime-XXXXXX").string();
    // A death test's child ends without its destructors: it works in its parent's folder,
    // which the parent takes away.
    if (InDeathTestProcess() && getenv("XDG_RUNTIME_DIR"))
        return;
    if (runtimeFolder.path.empty() && mkdtemp(runtime.data())) {
        runtimeFolder.path = runtime;
        runtimeFolder.owner = getpid();
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // The user's data (the Trash a delete moves into) stays the test's own.
        setenv("XDG_DATA_HOME", (runtime + "/data").c_str(), 1);
        // So do the user's settings (mimeapps.list) and the applications installed: a test
        // sees those it installs, and the machine's MIME database and icon themes.
        setenv("XDG_CONFIG_HOME", (runtime + "/config").c_str(), 1);
        // And the cache: the thumbnails the file manager reads and writes.
        setenv("XDG_CACHE_HOME", (runtime + "/cache").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (runtime + "/config-dirs").c_str(), 1);
        const std::string share = runtime + "/share";
        std::filesystem::create_directory(share, noTemp);
        for (const char* shared : {"mime", "icons", "pixmaps", "themes"})
            std::filesystem::create_directory_symlink(std::filesystem::path("/usr/share") / shared,
                                                      std::filesystem::path(share) / shared, noTemp);
        setenv("XDG_DATA_DIRS", share.c_str(), 1);
        // There from the start, so that the applications installed and the defaults set
        // by a test are seen at once (a folder that is missing is looked for only now and then).
        std::filesystem::create_directories(runtime + "/data/applications", noTemp);
        std::filesystem::create_directories(runtime + "/config", noTemp);
        // No session bus: nothing a test starts reaches the session it runs in, nor starts a
        // bus of its own (GIO would run dbus-launch where no address is set).
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime + "/no-session-bus").c_str(), 1);
    }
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
