// The window list in a session's window manager: jwm with the session's settings, Ctrl+Esc
// opens the list, a second start raises that list rather than opening another, and a
// minimised window chosen by keys comes back raised and active.
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor::testing;

TEST(WindowListX11, MinimisedWindowIsRaisedFromTheList)
{
    PrivateXServer server(PrivateXServer::WindowManager::None);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    const QString jwm = QStandardPaths::findExecutable(QStringLiteral("jwm"));
    if (jwm.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        GTEST_SKIP() << "jwm, xdotool or xprop is not installed";

    // The home folder as installed: the list where the session's key starts it.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Utils/WindowList")));
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/../windowlist"),
                            home.filePath(QStringLiteral("Utils/WindowList/windowlist"))));
    QProcessEnvironment env = server.Environment();
    env.insert(QStringLiteral("QOR_HOME"), home.path());
    QProcess windowManager;
    windowManager.setProcessEnvironment(env);
    windowManager.start(jwm, {QStringLiteral("-f"), qEnvironmentVariable("QOR_SOURCE_DIR")
                                                        + QStringLiteral("/small-programs/sarnel/session/jwmrc")});

    RunningProbe client(env, QStringLiteral("windowlist-test-client"), {});
    const QStringList ids = client.Line(QStringLiteral("IDS")).split(u' ');
    ASSERT_EQ(ids.size(), 2) << client.Output();
    const QString beta = ids[1];
    ASSERT_TRUE(server.Property(beta, QStringLiteral("_NET_WM_STATE")).contains(u"_NET_WM_STATE_HIDDEN"));

    server.RunTool(env, QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+Escape")});
    const QString list = server.WaitForWindow(QStringLiteral("^Window List$"));
    ASSERT_FALSE(list.isEmpty()) << "Ctrl+Esc opened no window list";
    ASSERT_TRUE(server.WaitForManaged(list));

    // The key again: the list already open is the one.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(home.filePath(QStringLiteral("Utils/WindowList/windowlist")), {});
    ASSERT_TRUE(WaitForEnd(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(server.RunTool(env, QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Window List$")})
                  .trimmed()
                  .split(u'\n', Qt::SkipEmptyParts)
                  .size(),
              1)
        << "a second list opened";
    // A typed letter chooses the window whose title starts with it, whatever the order.
    server.PressKeys(list, {QStringLiteral("b"), QStringLiteral("Return")});

    const auto raised = [&] {
        const QString active = server.Property(QString(), QStringLiteral("_NET_ACTIVE_WINDOW"));
        return !server.Property(beta, QStringLiteral("_NET_WM_STATE")).contains(u"_NET_WM_STATE_HIDDEN")
            && active.endsWith(u' ' + beta);
    };
    EXPECT_TRUE(WaitUntil(raised)) << server.Property(beta, QStringLiteral("_NET_WM_STATE")).toStdString() << "; "
                                   << server.Property(QString(), QStringLiteral("_NET_ACTIVE_WINDOW")).toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        return server.RunTool(env, QStringLiteral("xdotool"),
                              {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                               QStringLiteral("^Window List$")})
            .isEmpty();
    })) << "the list stays open after the choice";
    StopProcess(windowManager);
}
