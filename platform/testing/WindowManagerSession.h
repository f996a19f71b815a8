#pragma once
// A private X server with a small window manager, for tests of what only a window manager
// does (frames, stacking, struts, minimising). Xvfb picks a free display itself
// (-displayfd); jwm runs with a minimal configuration. Tests skip with Reason() when either
// is missing or does not start.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace qor::testing {

class WindowManagerSession {
public:
    WindowManagerSession();
    ~WindowManagerSession();
    WindowManagerSession(const WindowManagerSession&) = delete;
    WindowManagerSession& operator=(const WindowManagerSession&) = delete;

    bool IsRunning() const { return m_reason.isEmpty(); }
    // Why the session is not running.
    QString Reason() const { return m_reason; }
    // For programs of the session: DISPLAY, QT_QPA_PLATFORM=xcb and a private HOME.
    QProcessEnvironment Environment() const { return m_environment; }

private:
    QProcess m_server;
    QProcess m_manager;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QString m_reason;
};

// Ends a process, if it still runs.
void StopProcess(QProcess& process);

} // namespace qor::testing
