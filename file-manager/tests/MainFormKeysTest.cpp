// The main window by keys alone: the file list has the keyboard from the moment the window
// is active, in each view it can start in, so that its keys act without a Tab first.
#include "file-manager/tests/CommandWindow.h"

#include "controls/ListBox.h"
#include "platform/testing/ModalWindows.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>

#include <functional>
#include <vector>

using namespace brenvik;
using namespace brenvik::testing;

namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = {};
};

// A drive whose deletes ask first, and the library's dialogs answered with "": each command
// asks and is cancelled; no program is started.
struct CommandsAsking {
    CommandsAsking() { drive.general("askfordelete=1\r\n"); }
    CommandDrive drive;
    LibraryDialogs dialogs;
    StartLog log;
};

// The keys pressed in turn, each sent where the system sends it: to the menu that is open,
// else to the focused control.
void Press(const std::vector<Key>& keys)
{
    for (const Key& k : keys) {
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        QTest::keyClick(to, k.key, k.modifiers);
    }
}

} // namespace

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
    // The button that makes Enter in the path field a Go, never seen, reads as what it does,
    // not by its object's name.
    CommandWindow w;
    QAccessibleInterface* go = QAccessible::queryAccessibleInterface(w->bGo);
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->text(QAccessible::Name).isEmpty());
    EXPECT_NE(go->text(QAccessible::Name), QStringLiteral("bGo"));
}

// The first keys pressed in a window just started do their job, sent where the system sends
// them. A listing leaves no item selected: an arrow moves on from the current item and
// selects the one it lands on, for the commands.
TEST(MainFormKeys, TheListsKeysActAtOnce)
{
    const CommandsAsking commands;
    const struct {
        const char* name;
        std::vector<Key> keys;
        std::function<bool(const CommandWindow&, int modals)> acted;
    } cases[] = {
        // The items stand in a row: Right moves on to the next, Down finds none below and
        // selects the current one, the first.
        {"Right moves on to the second item", {{Qt::Key_Right}},
         [](const CommandWindow& w, int) { return w->vFiles->GetItemIndex() == 1 && w->vFiles->GetCursorIndex() == 1; }},
        {"Down with none below selects the first item", {{Qt::Key_Down}},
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
            [&] { Press(c.keys); },
            [](QWidget*, int) {});
        EXPECT_TRUE(c.acted(w, modals)) << "selected " << w->vFiles->GetItemIndex() << ", cursor "
                                        << w->vFiles->GetCursorIndex();
        EXPECT_EQ(commands.log.count(), 0);
    }
}

// Right after a listing, before any arrow, the keys for the item in hand act on the list's
// current item, the one a screen reader reads as focused, as peers have it: Return opens it,
// Space marks it, F2, Delete and Ctrl+C ask about it, and the context menu's Open opens it.
// An item selected, or items marked in the case, keep those keys to themselves.
TEST(MainFormKeys, KeysBeforeAnyArrowActOnTheCurrentItem)
{
    const CommandsAsking commands;
    const struct {
        const char* name;
        std::function<void(TMainForm&)> before;
        std::vector<Key> keys;
        std::function<bool(TMainForm&, const QStringList& questions)> acted;
    } cases[] = {
        {"Return enters the folder", {}, {{Qt::Key_Return}},
         [](TMainForm& f, const QStringList&) { return f.CurrentFolder == QStringLiteral("C:\\Work\\Sub\\"); }},
        {"Enter of the keypad too", {}, {{Qt::Key_Enter, Qt::KeypadModifier}},
         [](TMainForm& f, const QStringList&) { return f.CurrentFolder == QStringLiteral("C:\\Work\\Sub\\"); }},
        {"Space marks it, read as selected where the reader is", {}, {{Qt::Key_Space}},
         [](TMainForm& f, const QStringList&) {
             QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.vFiles);
             const QAccessible::State read = list ? list->child(0)->state() : QAccessible::State();
             return f.CaseEntries() == QStringList{QStringLiteral("C:\\Work\\Sub")} && read.selected && read.focused;
         }},
        {"F2 asks its new name", {}, {{Qt::Key_F2}},
         [](TMainForm&, const QStringList&) { return LibraryDialogs::asked.value(2) == QStringLiteral("Sub"); }},
        {"Ctrl+C asks where to copy it", {}, {{Qt::Key_C, Qt::ControlModifier}},
         [](TMainForm&, const QStringList&) { return LibraryDialogs::asked.value(0) == QStringLiteral("Копирование"); }},
        {"Delete asks about it", {}, {{Qt::Key_Delete}},
         [](TMainForm&, const QStringList& questions) {
             return questions.size() == 1 && questions[0].contains(QStringLiteral("C:\\Work\\Sub"));
         }},
        {"Shift+F10, Open enters it", {}, {{Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Down}, {Qt::Key_Return}},
         [](TMainForm& f, const QStringList&) { return f.CurrentFolder == QStringLiteral("C:\\Work\\Sub\\"); }},
        {"F2 with an item selected asks that item's name", [](TMainForm& f) { f.vFiles->SelectItem(2); },
         {{Qt::Key_F2}}, [](TMainForm&, const QStringList&) { return LibraryDialogs::asked.value(2) == QStringLiteral("b.txt"); }},
        {"Delete with an item marked asks about the case",
         [](TMainForm& f) {
             f.l_case->Add(QStringLiteral("C:\\Work\\a.txt"));
             f.bRefreshOnClick();
         },
         {{Qt::Key_Delete}},
         [](TMainForm&, const QStringList& questions) {
             return questions.size() == 1 && questions[0].contains(QStringLiteral("C:\\Work\\a.txt"))
                 && !questions[0].contains(QStringLiteral("Sub"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryDialogs::asked.clear();
        CommandWindow w;
        TMainForm& f = *w;
        ASSERT_EQ(w.texts().value(0), QStringLiteral("Sub"));
        ASSERT_EQ(f.vFiles->GetCursorIndex(), 0);
        ASSERT_EQ(f.vFiles->GetItemIndex(), -1);
        if (c.before)
            c.before(f);
        QStringList questions;
        qor::testing::ForEachModal(
            [&] { Press(c.keys); },
            [&](QWidget* modal, int) {
                if (auto* box = qobject_cast<qor::TMsgDlg*>(modal))
                    questions << box->LABEL1->text();
            });
        EXPECT_TRUE(c.acted(f, questions)) << f.CurrentFolder.toStdString() << " asked "
                                           << LibraryDialogs::asked.join(u'|').toStdString() << " questions "
                                           << questions.join(u'|').toStdString();
        EXPECT_EQ(commands.log.count(), 0);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}
