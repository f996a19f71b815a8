// The main window by keys alone: the file list has the keyboard from the moment the window
// is active, in each view it can start in, so that its keys act without a Tab first.
#include "file-manager/tests/CommandWindow.h"

#include "platform/testing/ModalWindows.h"

#include <QApplication>

#include <functional>
#include <vector>

using namespace brenvik;
using namespace brenvik::testing;

TEST(MainFormKeys, TheFileListHasTheKeyboardFromTheStartInEachView)
{
    CommandDrive drive;
    for (int view = 0; view <= 4; ++view) {
        SCOPED_TRACE(view);
        drive.write(QStringLiteral("qor/QORConf/brenvik.cfg"), "ViewType=" + QByteArray::number(view) + "\r\n");
        CommandWindow w;
        EXPECT_EQ(QApplication::focusWidget(), w->vFiles);
        EXPECT_TRUE(w->vFiles->hasFocus());
    }
}

// The first keys pressed in a window just started do their job, sent where the system sends
// them. A listing leaves no item selected: the first arrow selects one, for the commands.
TEST(MainFormKeys, TheListsKeysActAtOnce)
{
    CommandDrive drive;
    drive.general("askfordelete=1\r\n");
    LibraryDialogs dialogs; // answered with "": each command asks and is cancelled
    StartLog log;
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = {};
    };
    const struct {
        const char* name;
        std::vector<Key> keys;
        std::function<bool(const CommandWindow&, int modals)> acted;
    } cases[] = {
        {"Down selects the first item", {{Qt::Key_Down}},
         [](const CommandWindow& w, int) { return w->vFiles->GetItemIndex() == 0; }},
        {"Right selects the first item", {{Qt::Key_Right}},
         [](const CommandWindow& w, int) { return w->vFiles->GetItemIndex() == 0; }},
        {"Space puts the item in the case", {{Qt::Key_Down}, {Qt::Key_Space}},
         [](const CommandWindow& w, int) { return w->CaseEntries().size() == 1; }},
        {"F2 asks for the new name", {{Qt::Key_Down}, {Qt::Key_F2}},
         [](const CommandWindow&, int) { return LibraryDialogs::asked.value(1) == QStringLiteral("Переименование"); }},
        {"Ctrl+C asks where to copy", {{Qt::Key_Down}, {Qt::Key_C, Qt::ControlModifier}},
         [](const CommandWindow&, int) { return LibraryDialogs::asked.value(0) == QStringLiteral("Копирование"); }},
        {"F8 asks before deleting", {{Qt::Key_Down}, {Qt::Key_F8}}, [](const CommandWindow&, int modals) { return modals == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryDialogs::asked.clear();
        CommandWindow w;
        ASSERT_GE(w->vFiles->GetCount(), 3);
        ASSERT_EQ(w->vFiles->GetItemIndex(), -1);
        const int modals = qor::testing::ForEachModal(
            [&] {
                for (const Key& k : c.keys) {
                    QWidget* focus = QApplication::focusWidget();
                    ASSERT_NE(focus, nullptr);
                    QTest::keyClick(focus, k.key, k.modifiers);
                }
            },
            [](QWidget*, int) {});
        EXPECT_TRUE(c.acted(w, modals));
        EXPECT_EQ(log.count(), 0);
    }
}
