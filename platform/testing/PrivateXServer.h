#pragma once
// A private X server for tests of real windows: Xvfb on a display it picks itself, and on
// request the small window manager jwm. Tests skip with `SkipReason` when either is missing.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace qor::testing {

// Ends a process a test started, if it still runs.
void StopProcess(QProcess& process);

class PrivateXServer {
public:
    enum class WindowManager { None, Jwm };
    // Starts Xvfb with one screen of that geometry, and jwm (minimal settings) on request.
    explicit PrivateXServer(WindowManager windowManager = WindowManager::None,
                            const QString& screen = QStringLiteral("1024x768x24"));
    // Ends the window manager, then the server.
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Why the test cannot run here (a tool missing, the server not starting); empty when it can.
    QString SkipReason() const { return m_skipReason; }
    // A failure that is the test's own (no temporary folder, an installed window manager
    // that does not start); empty when none.
    QString Error() const { return m_error; }
    // The environment for programs on this server: DISPLAY, the xcb platform, a private HOME.
    QProcessEnvironment Environment() const { return m_env; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QString m_skipReason;
    QString m_error;

    void startWindowManager();
};

} // namespace qor::testing
