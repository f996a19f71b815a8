#pragma once
// A private X server for tests of what a window manager makes of the suite's windows: Xvfb
// on a display it picks itself (never a fixed number), with the small window manager jwm.
// Probe programs run against it and report one "PASS name" or "FAIL name: detail" line per
// check (ProbeChecks.h).

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

namespace qor::testing {

class PrivateXServer {
public:
    // Starts Xvfb (1024 x 768) and jwm; SkipReason() says why not when either is missing
    // or does not start.
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    QString SkipReason() const { return m_skipReason; }
    // DISPLAY of the server, the xcb platform, a private HOME and runtime folder.
    QProcessEnvironment Environment() const { return m_env; }

    struct ProbeRun {
        bool finished = false;
        int exitCode = -1;
        QString output;
    };
    // Runs a program of the test's build folder to its end (standard output and error merged).
    ProbeRun RunProbe(const QString& program, const QStringList& arguments = {}, int timeoutMs = 60000) const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_windowManager;
    QProcessEnvironment m_env;
    QString m_skipReason;
};

// Every named check of a probe passed, and the probe ended with 0.
void ExpectProbePassed(const PrivateXServer::ProbeRun& run, std::initializer_list<const char*> checks);

} // namespace qor::testing

// In a test: skips it, with the reason, when the private X server could not be started.
#define QOR_SKIP_WITHOUT_X_SERVER(server)                                                                              \
    if (!(server).SkipReason().isEmpty())                                                                              \
    GTEST_SKIP() << (server).SkipReason().toStdString()
