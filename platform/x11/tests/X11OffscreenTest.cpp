/*
 * Drives the X11 window helpers on the offscreen platform, where each call returns false, an empty
 * list or zero, yet still applies what Qt alone can: the desktop window still fills its screen and
 * gets the stays-on-bottom flag. The style word is stored per window even without X, so WS_TOPMOST
 * can be set, read back and cleared. A beep hook installed with SetBeepHook receives DosBeep's
 * frequency and duration. Window titles are decoded from their raw bytes according to the property
 * type, and a read flagged as truncated drops a character its end cut in two.
 */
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
    // With a real display these calls would act, and the expected failures would not hold.
    if (QGuiApplication::platformName() != u"offscreen")
        GTEST_SKIP() << "runs on the offscreen platform only";
    // Here DesktopWindowsUnavailable gives a non-empty reason.
    EXPECT_FALSE(DesktopWindowsUnavailable().isEmpty());
    QWindow desktop, panel;
    // The call reports failure, yet the window is still sized to its screen and marked to stay at
    // the bottom.
    EXPECT_FALSE(MakeDesktopWindow(&desktop));
    EXPECT_EQ(desktop.geometry(), desktop.screen()->geometry()) << "full screen all the same";
    EXPECT_TRUE(desktop.flags() & Qt::WindowStaysOnBottomHint);
    EXPECT_FALSE(MakePanelWindow(&panel));
    EXPECT_FALSE(ReserveScreenEdge(&panel, ScreenEdge::Bottom, 40, 0, 100));
    EXPECT_FALSE(SetSkipTaskList(&panel, true));
    EXPECT_FALSE(SendWindowToBottom(&desktop));
    // Every query returns an empty list or a zero window id, and the calls that act on an id
    // return false.
    EXPECT_TRUE(ListTopLevelWindows().isEmpty());
    EXPECT_FALSE(HideTopLevelWindow(1234));
    EXPECT_FALSE(ShowTopLevelWindow(1234));
    EXPECT_TRUE(ListTaskWindows().windows.isEmpty());
    EXPECT_EQ(ActiveWindow(), WId(0));
    EXPECT_FALSE(ActivateTaskWindow(1234));
    EXPECT_FALSE(MinimizeTaskWindow(1234));
    EXPECT_TRUE(TaskWindowsWatch().Current().windows.isEmpty());
    // With nothing reserved by a panel, the work area is the primary screen's available geometry.
    EXPECT_EQ(WorkArea(), QGuiApplication::primaryScreen()->availableGeometry());
    // A null window is answered with false.
    EXPECT_FALSE(MakeDesktopWindow(nullptr));

    // The style word keeps what the Parts set and clear.
    EXPECT_EQ(WinQueryWindowULong(&panel, QWL_STYLE) & WS_TOPMOST, 0u);
    // Setting the style word succeeds without X, so later reads return the stored bits.
    EXPECT_TRUE(WinSetWindowULong(&panel, QWL_STYLE, WinQueryWindowULong(&panel, QWL_STYLE) | WS_TOPMOST));
    EXPECT_EQ(WinQueryWindowULong(&panel, QWL_STYLE) & WS_TOPMOST, ULONG(WS_TOPMOST));
    EXPECT_TRUE(WinSetWindowULong(&panel, QWL_STYLE, WinQueryWindowULong(&panel, QWL_STYLE) & ~ULONG(WS_TOPMOST)));
    EXPECT_EQ(WinQueryWindowULong(&panel, QWL_STYLE) & WS_TOPMOST, 0u);
    // An index of 0 is refused with false.
    EXPECT_FALSE(WinSetWindowULong(&panel, 0, 1));
}

namespace {
// The last frequency and duration the hook received. It lives at file scope because the hook is a
// plain function and can only reach file-scope state.
ULONG beeps[2] = {};
void recordBeep(ULONG frequency, ULONG duration)
{
    beeps[0] = frequency;
    beeps[1] = duration;
}
} // namespace

TEST(X11Offscreen, BeepHook)
{
    // The hook must be installed before DosBeep, so the call reaches recordBeep rather than
    // sounding.
    SetBeepHook(recordBeep);
    EXPECT_EQ(DosBeep(880, 250), NO_ERROR);
    // The hook is cleared before the checks, so the DosBeep below goes through the no-display
    // path.
    SetBeepHook(nullptr);
    EXPECT_EQ(beeps[0], 880u);
    EXPECT_EQ(beeps[1], 250u);
    EXPECT_EQ(DosBeep(440, 10), NO_ERROR); // no display: nothing sounds, nothing fails
}

// Window titles as read: UTF-8 for _NET_WM_NAME and a WM_NAME of type UTF8_STRING, Latin-1 for
// a WM_NAME of type STRING, the sets its escape sequences choose for one of type COMPOUND_TEXT;
// a title read only in part loses the character its end cut in two.
TEST(WindowTitles, DecodedByTheirTypeAndCutWhole)
{
    using os2::x11::TitleType;
    // bytes holds the property as read, type is its property type, and truncated says whether the
    // read stopped short of the full property.
    struct Case {
        const char* name;
        QByteArray bytes;
        TitleType type;
        bool truncated;
        QString title;
    };
    // Truncation only drops an incomplete sequence at the very end: a cut lead byte vanishes,
    // while a complete four-byte character survives even when truncated is set. A bad byte in the
    // middle of untruncated input shows as U+FFFD, and an escape naming an unknown set is skipped,
    // leaving the bytes after it in Latin-1.
    const Case cases[] = {
        {"UTF-8", "caf\xc3\xa9", TitleType::Utf8, false, QStringLiteral("caf\u00e9")},
        {"Latin-1 (STRING)", "caf\xe9 \xbd", TitleType::Latin1, false, QStringLiteral("caf\u00e9 \u00bd")},
        {"cut after a whole character", "ab\xc3\xa9", TitleType::Utf8, true, QStringLiteral("ab\u00e9")},
        {"cut in a two-byte character", "ab\xc3", TitleType::Utf8, true, QStringLiteral("ab")},
        {"cut in a three-byte character", "a\xe2\x82", TitleType::Utf8, true, QStringLiteral("a")},
        {"cut in a four-byte character", "a\xf0\x9f\x98", TitleType::Utf8, true, QStringLiteral("a")},
        {"a four-byte character whole", "a\xf0\x9f\x98\x80", TitleType::Utf8, true, QStringLiteral("a\U0001F600")},
        {"a bad byte inside stays shown", "a\xff" "b", TitleType::Utf8, false, QStringLiteral("a\ufffd" "b")},
        {"compound text of Latin-1 alone", "caf\xe9", TitleType::CompoundText, false, QStringLiteral("caf\u00e9")},
        {"compound text in ISO 8859-5", "\x1b-L\xbf\xe0\xd8\xd2\xd5\xe2 1", TitleType::CompoundText, false,
         QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 1")},
        {"compound text back to Latin-1", "\x1b-L\xbf\x1b-A\xbf", TitleType::CompoundText, false,
         QStringLiteral("\u041f\u00bf")},
        {"compound text, JIS X 0208 in the upper half", "\x1b$)B\xc6\xfc\xcb\xdc!", TitleType::CompoundText, false,
         QStringLiteral("\u65e5\u672c!")},
        {"compound text, JIS X 0208 in the lower half", "\x1b$(BF|K\\\x1b(B!", TitleType::CompoundText, false,
         QStringLiteral("\u65e5\u672c!")},
        {"compound text, a UTF-8 segment", "a\x1b%G\xe2\x82\xac\x1b%@\xe9", TitleType::CompoundText, false,
         QStringLiteral("a\u20ac\u00e9")},
        {"compound text, direction marks left out", "\x9b" "1]ab\x9b]", TitleType::CompoundText, false,
         QStringLiteral("ab")},
        {"compound text, a two-byte character cut", "\x1b$)B\xc6\xfc\xcb", TitleType::CompoundText, true,
         QStringLiteral("\u65e5")},
        {"compound text, an escape cut", "ab\x1b$", TitleType::CompoundText, true, QStringLiteral("ab")},
        {"compound text, an unknown set", "\x1b-Z\xe9", TitleType::CompoundText, false, QStringLiteral("\u00e9")},
    };
    for (const Case& c : cases) {
        // Failures name the case they came from.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(os2::x11::DecodeWindowTitle(c.bytes, c.type, c.truncated), c.title);
    }
}
