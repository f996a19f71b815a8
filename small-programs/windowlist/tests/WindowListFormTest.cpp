// The window list's form on its own: what it shows of the windows it is given, and which
// window the keys and the mouse raise.
#include "small-programs/windowlist/WindowListForm.h"

#include <QAccessible>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using windowlist::TWindowListForm;

namespace {

// Builds four windows whose fields go id, title, minimised, own process: 12 is minimised, 13 is
// the list's own window and 14 has no title.
os2::TaskWindows sessionWindows()
{
    os2::TaskWindows windows;
    windows.windows = {{11, QStringLiteral("Editor - notes.txt"), false, false},
                       {12, QStringLiteral("Address book"), true, false},
                       {13, QStringLiteral("Window List"), false, true},
                       {14, QString(), false, false}};
    windows.active = 11;
    return windows;
}

// Item texts in row order, which is the order ShowWindows added them.
QStringList lines(const QListWidget* list)
{
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    return shown;
}

} // namespace

// Window 13 is dropped as the list's own, 12 gets the minimised mark and 14's empty title becomes
// "(untitled)", with the given order kept.
TEST(WindowListForm, ShowsEveryOtherWindowMinimisedOrNot)
{
    TWindowListForm form([](WId) {});
    form.ShowWindows(sessionWindows());
    EXPECT_EQ(lines(form.lbWindows),
              (QStringList{QStringLiteral("Editor - notes.txt"), QStringLiteral("Address book (minimised)"),
                           QStringLiteral("(untitled)")}));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Window List"));
    EXPECT_FALSE(form.lbWindows->accessibleName().isEmpty());
    // A screen reader reads it as a program's window, named by its title.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(reader, nullptr);
    // The Window role comes from the accessible interface the form's constructor registers, and
    // the name comes from setAccessibleName(windowTitle()).
    EXPECT_EQ(reader->role(), QAccessible::Window);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Window List"));
}

// The rows are windows 11, 12 and 14, and ShowWindows makes row 0 current when nothing was chosen;
// `raised` 0 in a case means the callback must not be called at all.
TEST(WindowListForm, KeysAndDoubleClickRaiseTheChosenWindow)
{
    struct Case {
        const char* name;
        QList<Qt::Key> keys;
        bool doubleClickSecond;
        WId raised;
    };
    // For example, Down moves from row 0 to row 1, window 12, and Return activates it through
    // itemActivated.
    const Case cases[] = {
        {"Return raises the first", {Qt::Key_Return}, false, 11},
        {"Down, Return raises the minimised one", {Qt::Key_Down, Qt::Key_Return}, false, 12},
        {"End, Enter raises the last", {Qt::Key_End, Qt::Key_Enter}, false, 14},
        {"Escape raises nothing", {Qt::Key_Down, Qt::Key_Escape}, false, 0},
        {"a double-click raises that window", {}, true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<WId> raised;
        // Each case gets a new form, since the last case's form is closed and its list moved.
        TWindowListForm form([&](WId id) { raised << id; });
        form.ShowWindows(sessionWindows());
        form.show();
        // keyClick needs the form exposed and the list focused before the keys reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.lbWindows->setFocus();
        for (Qt::Key key : c.keys)
            QTest::keyClick(form.lbWindows, key);
        if (c.doubleClickSecond) {
            const QRect item = form.lbWindows->visualItemRect(form.lbWindows->item(1));
            // A double-click as the mouse makes it: a click, then the second press and release.
            QTest::mouseClick(form.lbWindows->viewport(), Qt::LeftButton, {}, item.center());
            QTest::mouseDClick(form.lbWindows->viewport(), Qt::LeftButton, {}, item.center());
        }
        EXPECT_EQ(raised, c.raised ? QList<WId>{c.raised} : QList<WId>{});
        EXPECT_FALSE(form.isVisible()) << "the list closes";
    }
}

// Rows are 11, 12 and 14 and row 1 picks 12; dropping 11 and un-minimising 12 changes that item's
// text and row, but ShowWindows matches the old choice by id, so 12 stays current instead of row
// 0.
TEST(WindowListForm, KeepsTheChosenWindowAsTheListChanges)
{
    TWindowListForm form([](WId) {});
    os2::TaskWindows windows = sessionWindows();
    form.ShowWindows(windows);
    form.lbWindows->setCurrentRow(1);
    windows.windows.removeFirst();
    windows.windows[0].minimized = false;
    form.ShowWindows(windows);
    ASSERT_NE(form.lbWindows->currentItem(), nullptr);
    EXPECT_EQ(form.lbWindows->currentItem()->text(), QStringLiteral("Address book"));
}

// Desktop numbers shown are one more than `desktop`, and no desktop is named when there is one
// desktop or when `desktop` is not below `desktops`, as with 7, 2 and kAllDesktops against two
// desktops.
TEST(WindowListForm, NamesEachWindowsDesktopWhenThereAreSeveral)
{
    struct Case {
        const char* name;
        os2::TaskWindow window;
        quint32 desktops;
        const char* line;
    };
    const Case cases[] = {
        {"one desktop: none named", {21, QStringLiteral("Editor"), false, false, 0}, 1, "Editor"},
        {"the first of two", {21, QStringLiteral("Editor"), false, false, 0}, 2, "Editor (desktop 1)"},
        {"the second, minimised", {22, QStringLiteral("Mail"), true, false, 1}, 4, "Mail (minimised) (desktop 2)"},
        {"on every desktop: none named", {23, QStringLiteral("Clock"), false, false, os2::kAllDesktops}, 2, "Clock"},
        {"untitled, on the third", {24, QString(), false, false, 2}, 3, "(untitled) (desktop 3)"},
        {"a desktop past the last: none named", {27, QStringLiteral("Stray"), false, false, 7}, 2, "Stray"},
        {"the desktop just past the last: none named", {28, QStringLiteral("Stray"), false, false, 2}, 2, "Stray"},
        {"a title holding a place marker", {25, QStringLiteral("Progress 50%1"), false, false, 1}, 2,
         "Progress 50%1 (desktop 2)"},
        {"a minimised title holding a place marker", {26, QStringLiteral("%1%2"), true, false, 0}, 2,
         "%1%2 (minimised) (desktop 1)"},
    };
    // The "%1%2" case stays as it is because WindowLine fills both markers in one arg call, so
    // markers inside a title are never replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(windowlist::WindowLine(c.window, c.desktops), QString::fromUtf8(c.line));
        // The same line is checked through the form, which passes windows.desktops on to
        // WindowLine.
        os2::TaskWindows windows;
        windows.windows = {c.window};
        windows.desktops = c.desktops;
        TWindowListForm form([](WId) {});
        form.ShowWindows(windows);
        EXPECT_EQ(lines(form.lbWindows), QStringList{QString::fromUtf8(c.line)});
    }
}
