#pragma once
// The program tolvane started on a private X server, with a home folder of its own that
// holds an empty QORConf: a bar of the defaults. Every start it asks for is recorded in a
// session log, never run. Installed, the program runs from the home folder itself, as when
// installed, so that its user folders (root\Documents ...) are the home's. Also the X tools
// that drive it, and the fixture of its tests.

#include "platform/os/Sessions.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tolvane::testing {

// Whether a window is mapped, once it is `mapped` (or what it is at the wait's limit).
inline bool WaitForMapState(const qor::testing::PrivateXServer& x, const QString& id, bool mapped)
{
    bool viewable = false;
    qor::testing::WaitUntil([&] {
        viewable = x.RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).contains(QStringLiteral("IsViewable"));
        return viewable == mapped;
    });
    return viewable;
}

// Whether a window has the keyboard, once it has (or at the wait's limit).
inline bool WaitForFocus(const qor::testing::PrivateXServer& x, const QString& id)
{
    return qor::testing::WaitUntil(
        [&] { return x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}) == id; });
}

inline void ClickAt(const qor::testing::PrivateXServer& x, int screenX, int screenY)
{
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(screenX), QString::number(screenY),
                                          QStringLiteral("click"), QStringLiteral("1")});
}

// The visible windows of the program tolvane: its bar, menus, dialogs and tips.
inline QStringList PanelWindows(const qor::testing::PrivateXServer& x)
{
    return x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--classname"), QStringLiteral("^tolvane$")})
        .split(u'\n', Qt::SkipEmptyParts);
}

// Once one of them is none of `before` (or at the wait's limit): that window, or "".
inline QString WaitForNewPanelWindow(const qor::testing::PrivateXServer& x, const QStringList& before)
{
    QString found;
    qor::testing::WaitUntil([&] {
        for (const QString& id : PanelWindows(x)) {
            if (!before.contains(id)) {
                found = id;
                return true;
            }
        }
        return false;
    });
    return found;
}

// Starts xmessage beside the bar and makes it the active window: its id, or "" when it did
// not come up with the keyboard.
inline QString ActivateAnotherWindow(const qor::testing::PrivateXServer& x, QProcess& other)
{
    other.setProcessEnvironment(x.Environment());
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+300+200"),
                                             QStringLiteral("another window")});
    const QString active = x.WaitForWindow(QStringLiteral("^xmessage$"));
    if (active.isEmpty())
        return QString();
    x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), active});
    return WaitForFocus(x, active) ? active : QString();
}

struct TolvaneUnderX {
    QTemporaryDir home;
    QTemporaryDir logFolder;
    QProcess panel;

    // A file below the home folder ("QORConf/general.cfg"), its folders made as needed.
    bool Write(const QString& relative, const QByteArray& contents) const
    {
        const QString path = home.filePath(relative);
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
            && file.write(contents) == contents.size();
    }

    // Starts the program and waits for its bar: the bar's window id, or "" with what went
    // wrong (the program's output, when it ran) in *failure, the program stopped.
    QString Start(const qor::testing::PrivateXServer& x, QString* failure, bool installed = false)
    {
        if (!home.isValid() || !logFolder.isValid() || !QDir(home.path()).mkpath(QStringLiteral("QORConf"))) {
            *failure = QStringLiteral("no home folder");
            return QString();
        }
        QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../tolvane");
        if (installed) {
            const QString copy = home.filePath(QStringLiteral("tolvane"));
            if (!QFile::copy(program, copy)) {
                *failure = QStringLiteral("tolvane could not be copied into the home folder");
                return QString();
            }
            program = copy;
        }
        QProcessEnvironment env = x.Environment();
        env.insert(QStringLiteral("QOR_HOME"), home.path());
        env.insert(QStringLiteral("QOR_SESSION_LOG"), SessionLog());
        panel.setProcessEnvironment(env);
        panel.setProcessChannelMode(QProcess::MergedChannels);
        panel.start(program, {});
        if (!panel.waitForStarted(qor::testing::kWaitLimitMs)) {
            *failure = QStringLiteral("tolvane did not start: ") + panel.errorString();
            return QString();
        }
        const QString bar = x.WaitForWindow(QStringLiteral("^Tolvane$"));
        if (bar.isEmpty()) {
            qor::testing::StopProcess(panel);
            *failure = QString::fromUtf8(panel.readAll());
        }
        return bar;
    }

    QString SessionLog() const { return logFolder.filePath(QStringLiteral("sessions.log")); }

    // Once a recorded start is as asked (or at the wait's limit), whether one is.
    bool WaitForStart(const std::function<bool(const os2::SessionStart&)>& wanted) const
    {
        return qor::testing::WaitUntil([&] {
            for (const os2::SessionStart& start : os2::ReadSessionLog(SessionLog())) {
                if (wanted(start))
                    return true;
            }
            return false;
        });
    }

    // What it printed and the starts it asked for, for a failure's message.
    std::string Report()
    {
        QString text = QString::fromUtf8(panel.readAll());
        for (const os2::SessionStart& start : os2::ReadSessionLog(SessionLog()))
            text += QStringLiteral("\nstarted %1 %2").arg(start.data.PgmName, start.data.PgmInputs);
        return text.toStdString();
    }

    // SIGTERM, as at logout, and the end waited for.
    void Stop()
    {
        panel.terminate();
        if (!qor::testing::WaitForEnd(panel))
            qor::testing::StopProcess(panel);
    }
};

// A test of the program on a private X server whose jwm focuses what is clicked, as in the
// session; skipped, with the reason, without the server or the X tools it drives.
// The cases of a suite share one server: each leaves it with none of its windows, and the
// next starts with the pointer where a new server has it.
class TolvaneX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<qor::testing::PrivateXServer>(qor::testing::PrivateXServer::WindowManager::JwmClickFocus);
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        QOR_SKIP_WITHOUT_X_SERVER(x);
        for (const char* tool : {"xprop", "xwininfo", "xdotool", "xmessage"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        x.RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("512"), QStringLiteral("384")});
    }
    void TearDown() override
    {
        run.Stop();
        // The bar, its menus and tips, and the other window a case started are gone.
        if (x.SkipReason().isEmpty()) {
            EXPECT_TRUE(x.WaitForNoWindowOfClass(QStringLiteral("^(tolvane|xmessage)$")));
        }
    }

    inline static std::unique_ptr<qor::testing::PrivateXServer> server;
    const qor::testing::PrivateXServer& x = *server;
    TolvaneUnderX run;
};

} // namespace tolvane::testing
