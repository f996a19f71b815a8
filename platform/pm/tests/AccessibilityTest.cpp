// What a screen reader reads of forms, buttons and the container window.

#include "platform/pm/Accessibility.h"
#include "platform/pm/Container.h"
#include "platform/pm/Form.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pm;

namespace {

QAccessibleInterface* ReaderOf(QObject* object)
{
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(reader, nullptr);
    return reader;
}

// A program's window is read as a frame, a form that asks something as a dialog.
TEST(FormReader, AProgramsWindowIsAFrameAndADialogADialog)
{
    TForm owner;
    const struct {
        const char* what;
        int borderStyle;
        unsigned icons;
        bool owned;
        bool modal;
        QAccessible::Role role;
    } cases[] = {
        {"a sizeable window", bsSizeable, biSystemMenu | biMinimize | biMaximize, false, false, QAccessible::Window},
        {"a dialog frame with a minimise button", bsDialog, biSystemMenu | biMinimize, false, false,
         QAccessible::Window},
        {"a bar without a frame", bsStealth, 0, false, false, QAccessible::Window},
        {"a dialog frame", bsDialog, biSystemMenu, false, false, QAccessible::Dialog},
        {"a window of another window", bsSizeable, biSystemMenu | biMinimize, true, false, QAccessible::Dialog},
        {"a modal window", bsSizeable, biSystemMenu | biMinimize, false, true, QAccessible::Dialog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm form(c.owned ? &owner : nullptr);
        form.SetBorderStyle(c.borderStyle);
        form.SetBorderIcons(c.icons);
        form.setModal(c.modal);
        form.setWindowTitle(QStringLiteral("Files"));
        QAccessibleInterface* reader = ReaderOf(&form);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), c.role);
        EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Files"));
    }
}

// Buttons that show a picture alone are named by their hint; a caption or a name the program
// gave stays the name.
TEST(ButtonNames, APictureAloneIsNamedByItsHint)
{
    QWidget window;
    const struct {
        const char* what;
        const char* caption;
        const char* given;
        const char* hint;
        const char* name;
    } cases[] = {
        {"a picture alone", "", "", "Copy the marked files", "Copy the marked files"},
        {"a caption", "Go", "", "Look the word up", "Go"},
        {"a name of its own", "", "Back", "Go back one folder", "Back"},
        {"neither hint nor caption", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* tool = new QToolButton(&window);
        auto* push = new QPushButton(&window);
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(tool), static_cast<QAbstractButton*>(push)}) {
            button->setText(QString::fromUtf8(c.caption));
            button->setAccessibleName(QString::fromUtf8(c.given));
            button->setToolTip(QString::fromUtf8(c.hint));
            EXPECT_EQ(ReaderOf(button)->text(QAccessible::Name), QString::fromUtf8(c.name));
        }
    }

    // A hint set before the button is made visible, or changed later, names it; a caption
    // given later takes the name back from the hint.
    auto* button = new QToolButton(&window);
    button->setToolTip(QStringLiteral("Refresh"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(ReaderOf(button)->text(QAccessible::Name), QStringLiteral("Refresh"));
    button->setToolTip(QStringLiteral("Read the folder again"));
    EXPECT_EQ(ReaderOf(button)->text(QAccessible::Name), QStringLiteral("Read the folder again"));
    button->hide();
    button->setText(QStringLiteral("Again"));
    button->show();
    EXPECT_EQ(ReaderOf(button)->text(QAccessible::Name), QStringLiteral("Again"));
}

struct ShownContainer {
    explicit ShownContainer(uint32_t style) : c(nullptr, style)
    {
        c.resize(400, 300);
        c.SetCnrInfo(CNRINFO{CV_NAME | CV_FLOW | CA_DRAWBITMAP, QSize(16, 18)}, CMA_FLWINDOWATTR | CMA_SLBITMAPORICON);
        for (const char* caption : {"alpha", "beta", "gamma\ndelta"}) {
            ContainerRecord* r = c.AllocRecord();
            r->caption = QString::fromUtf8(caption);
            c.InsertRecordLast(r);
        }
        c.show();
        c.activateWindow();
        c.setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&c));
    }
    QAccessible::State StateOf(int index) { return ReaderOf(&c)->child(index)->state(); }

    TContainer c;
};

// The container is a list of its records; marks and a selection of several read as
// selected, the cursor as the focus.
// A menu's items read by their captions alone; the shortcut a caption carries after a tab, or
// the item's own, is told as the item's key binding.
TEST(MenuReader, ItemsAreNamedWithoutTheirShortcuts)
{
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("&File"));
    QAction* newWindow = file->addAction(QStringLiteral("&New window\tCtrl+N"));
    QAction* find = file->addAction(QStringLiteral("Find"));
    find->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    file->addSeparator();
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QAccessibleInterface* menu = ReaderOf(file);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->childCount(), 3);
    const struct {
        QAction* action;
        const char* name;
        const char* key;
    } items[] = {{newWindow, "New window", "Ctrl+N"}, {find, "Find", "Ctrl+F"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(items[i].name);
        QAccessibleInterface* item = menu->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->object(), items[i].action);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf8(items[i].name));
        QAccessibleActionInterface* act = item->actionInterface();
        ASSERT_NE(act, nullptr);
        EXPECT_EQ(act->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                  QStringList{QString::fromUtf8(items[i].key)});
    }
    EXPECT_EQ(menu->child(2)->role(), QAccessible::Separator);
    QAccessibleInterface* top = ReaderOf(&bar)->child(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(QAccessible::Name), QStringLiteral("File"));
    EXPECT_EQ(top->childCount(), 1);
}

TEST(ContainerReader, ItemsAreNamedAndMarksReadAsSelected)
{
    ShownContainer f(CCS_SINGLESEL | CCS_AUTOPOSITION);
    QAccessibleInterface* list = ReaderOf(&f.c);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), QStringLiteral("gamma delta"));
    EXPECT_EQ(list->indexOfChild(list->child(1)), 1);
    EXPECT_EQ(list->child(1)->parent(), list);

    // The cursor, where a single-selection highlight goes with it, is the focus only.
    QTest::keyClick(&f.c, Qt::Key_Home);
    EXPECT_TRUE(f.StateOf(0).focused);
    EXPECT_FALSE(f.StateOf(0).selected);
    EXPECT_EQ(list->focusChild(), list->child(0));

    // A mark (the in-use emphasis) reads as selected, and the reader is told as it comes.
    std::vector<QAccessibleInterface*> told;
    ListenForTests([&told](QAccessibleEvent* event) {
        if (event->type() == QAccessible::StateChanged
            && static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().selected)
            told.push_back(event->accessibleInterface());
    });
    f.c.SetRecordEmphasis(f.c.RecordAt(1), true, CRA_INUSE);
    ListenForTests({});
    EXPECT_TRUE(f.StateOf(1).selected);
    EXPECT_FALSE(f.StateOf(2).selected);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front(), list->child(1));

    // A removed record's item is gone from the list.
    f.c.RemoveRecord(f.c.RecordAt(0), CMA_FREE);
    EXPECT_EQ(list->childCount(), 2);
    EXPECT_TRUE(f.StateOf(0).selected);
}

TEST(ContainerReader, ASelectionOfSeveralReadsAsSelected)
{
    ShownContainer f(CCS_MULTIPLESEL | CCS_AUTOPOSITION);
    f.c.SetRecordEmphasis(f.c.RecordAt(0), true, CRA_SELECTED);
    f.c.SetRecordEmphasis(f.c.RecordAt(2), true, CRA_SELECTED);
    EXPECT_TRUE(f.StateOf(0).selected);
    EXPECT_FALSE(f.StateOf(1).selected);
    EXPECT_TRUE(f.StateOf(2).selected);
}

} // namespace
