// The window list in the session's window managers, jwm and openbox, each with the session's
// settings (two desktops in the test's copy): Ctrl+Esc opens the list, a second start raises
// that list rather than opening another, a minimised window chosen by keys comes back raised
// and active, and a window on the other desktop comes back with its desktop.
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

namespace {

struct SessionWindowManager {
    const char* name;
    const char* program;
    const char* option;   // before the settings file
    const char* settings; // shipped beside qor-session
    const char* oneDesktop, *twoDesktops;
};

const SessionWindowManager kWindowManagers[] = {
    {"jwm", "jwm", "-f", "jwmrc", "<Desktops width=\"1\" height=\"1\"/>", "<Desktops width=\"2\" height=\"1\"/>"},
    {"openbox", "openbox", "--config-file", "rc.xml", "<number>1</number>", "<number>2</number>"},
};

class WindowListX11 : public ::testing::TestWithParam<SessionWindowManager> {};

// The window managers' names, for the cases' names.
std::string managerName(const ::testing::TestParamInfo<SessionWindowManager>& info)
{
    return info.param.name;
}

QString xprop(const PrivateXServer& server, const QString& window, const char* property)
{
    return server.Property(window, QLatin1String(property));
}

} // namespace

TEST_P(WindowListX11, MinimisedWindowAndOneOnTheOtherDesktopAreRaisedFromTheList)
{
    const SessionWindowManager& wm = GetParam();
    PrivateXServer server(PrivateXServer::WindowManager::None);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    const QString manager = QStandardPaths::findExecutable(QLatin1String(wm.program));
    if (manager.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        GTEST_SKIP() << wm.program << ", xdotool or xprop is not installed";

    // The home folder as installed: the list where the session's key starts it.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Utils/WindowList")));
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/../windowlist"),
                            home.filePath(QStringLiteral("Utils/WindowList/windowlist"))));
    // The session's settings as shipped, with a second desktop.
    QFile shipped(qEnvironmentVariable("QOR_SOURCE_DIR") + QStringLiteral("/small-programs/sarnel/session/")
                  + QLatin1String(wm.settings));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
    QByteArray settings = shipped.readAll();
    ASSERT_TRUE(settings.contains(wm.oneDesktop)) << "the shipped settings name no single desktop";
    settings.replace(wm.oneDesktop, wm.twoDesktops);
    QFile copy(home.filePath(QLatin1String(wm.settings)));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(settings) == settings.size());
    copy.close();

    QProcessEnvironment env = server.Environment();
    env.insert(QStringLiteral("QOR_HOME"), home.path());
    QProcess windowManager;
    windowManager.setProcessEnvironment(env);
    windowManager.start(manager, {QLatin1String(wm.option), copy.fileName()});
    ASSERT_TRUE(server.WaitForProperty(QString(), QStringLiteral("_NET_NUMBER_OF_DESKTOPS"), QStringLiteral(" = 2")));

    RunningProbe client(env, QStringLiteral("windowlist-test-client"), {});
    const QStringList ids = client.Line(QStringLiteral("IDS")).split(u' ');
    ASSERT_EQ(ids.size(), 2) << client.Output();
    const QString alpha = ids[0], beta = ids[1];
    ASSERT_TRUE(xprop(server, beta, "_NET_WM_STATE").contains(u"_NET_WM_STATE_HIDDEN"));

    const auto windowListShown = [&] {
        return !server.RunTool(env, QStringLiteral("xdotool"),
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QStringLiteral("^Window List$")})
                    .isEmpty();
    };
    const auto active = [&](const QString& window) {
        return xprop(server, QString(), "_NET_ACTIVE_WINDOW").endsWith(u' ' + window);
    };
    const auto openList = [&] {
        server.RunTool(env, QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+Escape")});
        const QString list = server.WaitForWindow(QStringLiteral("^Window List$"));
        return list.isEmpty() || !server.WaitForManaged(list) ? QString() : list;
    };

    const QString list = openList();
    ASSERT_FALSE(list.isEmpty()) << "Ctrl+Esc opened no window list";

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
    EXPECT_TRUE(WaitUntil([&] { return !xprop(server, beta, "_NET_WM_STATE").contains(u"_NET_WM_STATE_HIDDEN") && active(beta); }))
        << xprop(server, beta, "_NET_WM_STATE").toStdString() << "; " << xprop(server, QString(), "_NET_ACTIVE_WINDOW").toStdString();
    EXPECT_TRUE(WaitUntil([&] { return !windowListShown(); })) << "the list stays open after the choice";

    // A window sent to the other desktop comes back with it: the desktop changes, the window
    // is active, not only marked as wanting attention.
    server.RunTool(env, QStringLiteral("xdotool"), {QStringLiteral("set_desktop_for_window"), alpha, QStringLiteral("1")});
    ASSERT_TRUE(server.WaitForProperty(alpha, QStringLiteral("_NET_WM_DESKTOP"), QStringLiteral(" = 1")));
    ASSERT_TRUE(server.WaitForProperty(QString(), QStringLiteral("_NET_CURRENT_DESKTOP"), QStringLiteral(" = 0")));
    const QString again = openList();
    ASSERT_FALSE(again.isEmpty()) << "Ctrl+Esc opened no window list the second time";
    server.PressKeys(again, {QStringLiteral("a"), QStringLiteral("Return")});
    EXPECT_TRUE(server.WaitForProperty(QString(), QStringLiteral("_NET_CURRENT_DESKTOP"), QStringLiteral(" = 1")));
    EXPECT_TRUE(WaitUntil([&] { return active(alpha); })) << xprop(server, QString(), "_NET_ACTIVE_WINDOW").toStdString()
                                                          << "; " << xprop(server, alpha, "_NET_WM_STATE").toStdString();
    EXPECT_FALSE(xprop(server, alpha, "_NET_WM_STATE").contains(u"DEMANDS_ATTENTION"));
    StopProcess(windowManager);
}

INSTANTIATE_TEST_SUITE_P(SessionWindowManagers, WindowListX11, ::testing::ValuesIn(kWindowManagers), managerName);
