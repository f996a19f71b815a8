// The desktop used by keys alone, and read as a screen reader reads it: the arrows walk the
// icons by their places, Return opens the current one, a letter jumps, the menu key and
// Shift+F10 open the menu; the icons are a list of named items. No mouse event is sent.
#include "desktop/DesktopIcons.h"
#include "desktop/DesktopWindow.h"
#include "desktop/tests/DesktopProgsHeader.h"

#include "platform/os/Sessions.h"
#include "platform/pm/Accessibility.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/Waiting.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace wex;

namespace {

QByteArray namedObject(const char* caption, int x, int y)
{
    return QByteArray("\r\nAPP\r\n") + caption + "\r\nnone.ico\r\n" + QByteArray::number(x) + "\r\n"
           + QByteArray::number(y) + "\r\nC:\\apps\\" + caption + ".exe\r\nC:\\apps\\\r\n\r\n0";
}

// Two rows:   Alpha   Bravo   Charlie
//             Delta   Echo            dusk (further down, to the right)
const QByteArray walkedGrid = namedObject("Alpha", 10, 10) + namedObject("Bravo", 110, 10) + namedObject("Charlie", 210, 10)
                        + namedObject("Delta", 10, 110) + namedObject("Echo", 110, 110) + namedObject("dusk", 260, 200);

class DesktopKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
        drive.mkdir(QStringLiteral("apps"));
        drive.write(QStringLiteral("qor/QORConf/desktop.progs"), wex::testing::DesktopProgsHeader + walkedGrid);
        form = std::make_unique<TMainForm>(TDesktopImports{}, QStringLiteral("C:\\qor\\"));
        form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->StartupDone(); }, 5000));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        recorded.starts.clear();
    }

    // A key as the keyboard sends it: to the focused window or the open menu.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    }
    static void type(char letter) { QTest::keyClick(static_cast<QWidget*>(nullptr), letter); }

    QString current() const
    {
        const int n = form->CurrentObject();
        return n > 0 ? form->Objects[n - 1].CaptionLabel->text() : QString();
    }
    QStringList selected() const
    {
        QStringList names;
        for (const TDesktopObject& o : form->Objects) {
            if (o.Icon->Selected)
                names << o.CaptionLabel->text();
        }
        return names;
    }

    qor::testing::TempDrive drive;
    os2::RecordedSessions recorded;
    os2::ScopedSessionRecorder scope{&recorded};
    std::unique_ptr<TMainForm> form;
};

} // namespace

// The first arrow takes the icon nearest the top-left corner; each further arrow the
// nearest icon that way; an arrow with nothing that way stays. The current icon is
// selected alone and framed.
TEST_F(DesktopKeys, ArrowsWalkTheIconsByTheirPlaces)
{
    EXPECT_EQ(form->CurrentObject(), 0);
    const struct {
        Qt::Key key;
        const char* current;
    } walk[] = {
        {Qt::Key_Right, "Alpha"}, {Qt::Key_Right, "Bravo"}, {Qt::Key_Down, "Echo"},   {Qt::Key_Left, "Delta"},
        {Qt::Key_Left, "Delta"},  {Qt::Key_Up, "Alpha"},    {Qt::Key_Right, "Bravo"}, {Qt::Key_Right, "Charlie"},
        {Qt::Key_Down, "dusk"},   {Qt::Key_Left, "Echo"},
    };
    for (const auto& step : walk) {
        press(step.key);
        ASSERT_EQ(current(), QLatin1String(step.current)) << "after key " << step.key;
        EXPECT_EQ(selected(), QStringList{QLatin1String(step.current)});
        EXPECT_TRUE(form->CurrentShown());
    }
}

// The current icon's caption shows a frame that it has not without the keys.
TEST_F(DesktopKeys, TheCurrentIconIsFramed)
{
    const QRect caption = form->Objects[0].CaptionLabel->geometry();
    const QImage before = form->grab(caption).toImage();
    press(Qt::Key_Down);
    ASSERT_EQ(current(), QStringLiteral("Alpha"));
    const QImage framed = form->grab(caption).toImage();
    EXPECT_NE(framed, before);
    press(Qt::Key_Right);
    EXPECT_EQ(form->grab(caption).toImage(), before) << "the frame moves on with the current icon";
}

// Return opens the current object as a double click does; with none current it opens
// nothing.
TEST_F(DesktopKeys, ReturnOpensTheCurrentObject)
{
    press(Qt::Key_Return);
    EXPECT_TRUE(recorded.starts.isEmpty());
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    ASSERT_EQ(current(), QStringLiteral("Echo"));
    press(Qt::Key_Return);
    ASSERT_EQ(recorded.starts.size(), 1);
    EXPECT_EQ(recorded.starts[0].data.PgmName, QStringLiteral("C:\\apps\\Echo.exe"));
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(recorded.starts.size(), 2);
}

// A letter goes to the next icon whose caption starts with it, either case, round to the
// first; a letter no caption starts with leaves the current icon.
TEST_F(DesktopKeys, ALetterGoesToTheNextIconOfThatLetter)
{
    const struct {
        char letter;
        const char* current;
    } steps[] = {{'c', "Charlie"}, {'d', "Delta"}, {'D', "dusk"}, {'d', "Delta"}, {'z', "Delta"}, {'a', "Alpha"}};
    for (const auto& step : steps) {
        type(step.letter);
        ASSERT_EQ(current(), QLatin1String(step.current)) << step.letter;
        EXPECT_EQ(selected(), QStringList{QLatin1String(step.current)});
    }
}

// The menu key and Shift+F10 open the desktop menu at the current icon, its first item
// chosen, so that the arrows and Return go on in it.
TEST_F(DesktopKeys, TheMenuKeyAndShiftF10OpenTheMenu)
{
    press(Qt::Key_Right);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& k : keys) {
        press(k.key, k.modifiers);
        ASSERT_TRUE(form->PopupMenu1 && form->PopupMenu1->isVisible()) << "key " << k.key;
        EXPECT_EQ(form->PopupMenu1->activeAction(), form->mRefresh);
        EXPECT_TRUE(form->PopupMenu1->geometry().contains(
            form->mapToGlobal(form->CurrentFrame(form->CurrentObject()).center()) + QPoint(1, 1)));
        press(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->PopupMenu1->isVisible(); }, qor::testing::kWaitLimitMs));
    }
}

// A screen reader reads the desktop as a list of its objects, each named by its caption,
// with its selection, and the current icon as the list's focused child.
TEST_F(DesktopKeys, AScreenReaderReadsTheIconsAsAList)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_GE(list->childCount(), form->ObjectCount());
    const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "dusk"};
    for (int i = 0; i < 6; ++i) {
        QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), QLatin1String(names[i]));
        EXPECT_EQ(list->indexOfChild(item), i);
        EXPECT_FALSE(item->state().selected);
        EXPECT_TRUE(item->rect().contains(form->mapToGlobal(form->Objects[i].Icon->geometry().center())));
    }
    type('e');
    QAccessibleInterface* echo = list->child(4);
    EXPECT_TRUE(echo->state().selected);
    EXPECT_TRUE(echo->state().focused);
    EXPECT_EQ(list->focusChild(), echo);
    EXPECT_FALSE(list->child(0)->state().selected);
    EXPECT_EQ(list->childAt(echo->rect().center().x(), echo->rect().center().y()), echo);
}

// Each move by keys is heard once: the new current icon is told as selected and focused,
// one event each, by an arrow as by a letter; a key that moves nothing tells nothing.
TEST_F(DesktopKeys, AScreenReaderHearsEachMoveOnce)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(list, nullptr);
    std::vector<std::pair<QAccessible::Event, QString>> told;
    pm::ListenForTests([&told](QAccessibleEvent* event) {
        if (event->type() != QAccessible::SelectionAdd && event->type() != QAccessible::Focus)
            return;
        QAccessibleInterface* about = event->accessibleInterface();
        told.emplace_back(event->type(), about ? about->text(QAccessible::Name) : QString());
    });
    const struct {
        Qt::Key key;
        char letter;
        const char* heard; // nullptr: nothing
    } steps[] = {
        {Qt::Key_Right, 0, "Alpha"}, {Qt::Key_Right, 0, "Bravo"}, {Qt::Key_Down, 0, "Echo"},
        {Qt::Key_unknown, 'c', "Charlie"}, {Qt::Key_Up, 0, nullptr},
    };
    for (const auto& step : steps) {
        told.clear();
        if (step.letter)
            type(step.letter);
        else
            press(step.key);
        QCoreApplication::processEvents();
        decltype(told) expected;
        if (step.heard) {
            expected.emplace_back(QAccessible::SelectionAdd, QLatin1String(step.heard));
            expected.emplace_back(QAccessible::Focus, QLatin1String(step.heard));
        }
        EXPECT_EQ(told, expected) << "after " << (step.letter ? step.letter : '-') << " key " << step.key;
    }
    pm::ListenForTests({});
}
