#include "platform/x11/DesktopWindows.h"
#include "platform/x11/Beep.h"
#include "platform/x11/TaskWindows.h"
#include "platform/x11/WindowProperties.h"
#include "platform/testing/TestEnvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

using namespace os2;

// Without X the window calls do nothing, say why, and never crash.
TEST(X11Offscreen, WindowCallsSayTheyDoNothing)
{
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "runs on the offscreen platform only";
    EXPECT_FALSE(DesktopWindowsUnavailable().isEmpty());
    QWindow desktop, panel;
    EXPECT_FALSE(MakeDesktopWindow(&desktop));
    EXPECT_EQ(desktop.geometry(), desktop.screen()->geometry()) << "full screen all the same";
    EXPECT_TRUE(desktop.flags() & Qt::WindowStaysOnBottomHint);
    EXPECT_FALSE(MakePanelWindow(&panel));
    EXPECT_FALSE(ReserveScreenEdge(&panel, ScreenEdge::Bottom, 40, 0, 100));
    EXPECT_FALSE(SetSkipTaskList(&panel, true));
    EXPECT_FALSE(SendWindowToBottom(&desktop));
    EXPECT_TRUE(ListTopLevelWindows().isEmpty());
    EXPECT_FALSE(HideTopLevelWindow(1234));
    EXPECT_FALSE(ShowTopLevelWindow(1234));
    EXPECT_TRUE(ListTaskWindows().windows.isEmpty());
    EXPECT_EQ(ActiveWindow(), WId(0));
    EXPECT_FALSE(ActivateTaskWindow(1234));
    EXPECT_FALSE(MinimizeTaskWindow(1234));
    EXPECT_TRUE(TaskWindowsWatch().Current().windows.isEmpty());
    EXPECT_EQ(WorkArea(), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_FALSE(MakeDesktopWindow(nullptr));

    // The style word keeps what the Parts set and clear.
    EXPECT_EQ(WinQueryWindowULong(&panel, QWL_STYLE) & WS_TOPMOST, 0u);
    EXPECT_TRUE(WinSetWindowULong(&panel, QWL_STYLE, WinQueryWindowULong(&panel, QWL_STYLE) | WS_TOPMOST));
    EXPECT_EQ(WinQueryWindowULong(&panel, QWL_STYLE) & WS_TOPMOST, ULONG(WS_TOPMOST));
    EXPECT_TRUE(WinSetWindowULong(&panel, QWL_STYLE, WinQueryWindowULong(&panel, QWL_STYLE) & ~ULONG(WS_TOPMOST)));
    EXPECT_EQ(WinQueryWindowULong(&panel, QWL_STYLE) & WS_TOPMOST, 0u);
    EXPECT_FALSE(WinSetWindowULong(&panel, 0, 1));
}

namespace {
ULONG beeps[2] = {};
void recordBeep(ULONG frequency, ULONG duration)
{
    beeps[0] = frequency;
    beeps[1] = duration;
}
} // namespace

TEST(X11Offscreen, BeepHook)
{
    SetBeepHook(recordBeep);
    EXPECT_EQ(DosBeep(880, 250), NO_ERROR);
    SetBeepHook(nullptr);
    EXPECT_EQ(beeps[0], 880u);
    EXPECT_EQ(beeps[1], 250u);
    EXPECT_EQ(DosBeep(440, 10), NO_ERROR); // no display: nothing sounds, nothing fails
}

// Window titles as read: UTF-8 for _NET_WM_NAME and a WM_NAME of type UTF8_STRING, Latin-1 for
// a WM_NAME of type STRING; a title read only in part loses the character its end cut in two.
TEST(WindowTitles, DecodedByTheirTypeAndCutWhole)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool utf8, truncated;
        QString title;
    };
    const Case cases[] = {
        {"UTF-8", "caf\xc3\xa9", true, false, QStringLiteral("caf\u00e9")},
        {"Latin-1 (STRING)", "caf\xe9 \xbd", false, false, QStringLiteral("caf\u00e9 \u00bd")},
        {"cut after a whole character", "ab\xc3\xa9", true, true, QStringLiteral("ab\u00e9")},
        {"cut in a two-byte character", "ab\xc3", true, true, QStringLiteral("ab")},
        {"cut in a three-byte character", "a\xe2\x82", true, true, QStringLiteral("a")},
        {"cut in a four-byte character", "a\xf0\x9f\x98", true, true, QStringLiteral("a")},
        {"a four-byte character whole", "a\xf0\x9f\x98\x80", true, true, QStringLiteral("a\U0001F600")},
        {"a bad byte inside stays shown", "a\xff" "b", true, false, QStringLiteral("a\ufffd" "b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(os2::x11::DecodeWindowTitle(c.bytes, c.utf8, c.truncated), c.title);
    }
}
