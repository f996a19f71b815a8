// The editor window as a screen reader reads it: the text, the caret and the block through
// the text interface, the events told as the user types, and the offsets of a long text.

#include "editor/EditorAccessible.h"
#include "editor/tests/EditorTestSupport.h"
#include "editor/tests/EditorWindowTestSupport.h"
#include "platform/pm/Accessibility.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QCoreApplication>

#include <functional>
#include <vector>

namespace editor::testing {
namespace {

// Returns null when Qt gives the widget no accessible object; each test asserts it is not null
// before use.
QAccessibleTextInterface* TextOf(QWidget* editor)
{
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(editor);
    return reader ? reader->textInterface() : nullptr;
}

// The events a reader is told about one object while the test runs.
struct ToldEvent {
    // A record's type starts as InvalidEvent and its position as -1, so a case that never fills
    // them cannot match a real event.
    QAccessible::Event type = QAccessible::InvalidEvent;
    int position = -1;
    QString removed;
    // For a selection change this field holds the selection's end as a decimal string, so Has can
    // compare it like text (see 627).
    QString inserted;
};

// The handler given to pm::ListenForTests is static, so it reaches this object only through
// s_about and s_told. Only the last Listener built is heard. The destructor clears the hook and
// the pointer, which is why the block test builds a new one for each case.
class Listener {
public:
    explicit Listener(QObject* about)
    {
        s_about = about;
        s_told = &m_told;
        pm::ListenForTests(&Listener::handle);
    }
    ~Listener()
    {
        pm::ListenForTests({});
        s_told = nullptr;
    }
    // What was told since the last call, once the window has handled its events.
    std::vector<ToldEvent> Take()
    {
        QCoreApplication::processEvents();
        // std::exchange leaves the list empty, so each call returns only the events told since the
        // one before.
        return std::exchange(m_told, {});
    }

private:
    static void handle(QAccessibleEvent* event)
    {
        // Events about other objects, and any that come after the destructor has cleared s_told,
        // are dropped.
        if (!s_told || event->object() != s_about)
            return;
        ToldEvent told;
        told.type = event->type();
        switch (event->type()) {
        case QAccessible::TextInserted:
            // Each static_cast relies on the event's type matching its class, which the case label
            // checks.
            told.position = static_cast<QAccessibleTextInsertEvent*>(event)->changePosition();
            told.inserted = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            told.position = static_cast<QAccessibleTextRemoveEvent*>(event)->changePosition();
            told.removed = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated:
            told.position = static_cast<QAccessibleTextUpdateEvent*>(event)->changePosition();
            told.removed = static_cast<QAccessibleTextUpdateEvent*>(event)->textRemoved();
            told.inserted = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
            break;
        case QAccessible::TextCaretMoved:
            told.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
            break;
        case QAccessible::TextSelectionChanged:
            // The selection's start goes into the position and its end into inserted; marking the
            // first character gives 0 and "1".
            told.position = static_cast<QAccessibleTextSelectionEvent*>(event)->selectionStart();
            told.inserted = QString::number(static_cast<QAccessibleTextSelectionEvent*>(event)->selectionEnd());
            break;
        // Events of other types, such as focus or state changes, are not recorded.
        default:
            return;
        }
        s_told->push_back(told);
    }

    std::vector<ToldEvent> m_told;
    static inline QObject* s_about = nullptr;
    static inline std::vector<ToldEvent>* s_told = nullptr;
};

// Returns true when any one event matches all four fields. The strings default to empty, so a
// caret or removal event matches without naming what it leaves empty.
bool Has(const std::vector<ToldEvent>& told, QAccessible::Event type, int position, const QString& removed = {},
         const QString& inserted = {})
{
    for (const ToldEvent& e : told) {
        if (e.type == type && e.position == position && e.removed == removed && e.inserted == inserted)
            return true;
    }
    return false;
}

TEST(EditorReader, ReadsTheTextTheCaretAndTheBlock)
{
    EditorWindow w({"first line", "second", "third"});
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(w.editor);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::EditableText);
    EXPECT_TRUE(reader->state().multiLine);
    QAccessibleTextInterface* text = TextOf(w.editor);
    ASSERT_NE(text, nullptr);

    w.Key(Qt::Key_Down);
    w.Type(QStringLiteral("new "));
    const QString whole = QStringLiteral("first line\nnew second\nthird");
    EXPECT_EQ(text->characterCount(), whole.size());
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
    EXPECT_EQ(text->cursorPosition(), whole.indexOf(u"second"));

    // The block marked with Shift+arrows is the selection.
    for (int i = 0; i < 3; ++i)
        w.Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    // Three Shift+Right from offset 15 mark "sec"; the plain Right below drops the block, leaving
    // no selection.
    EXPECT_EQ(whole.mid(start, end - start), QStringLiteral("sec"));
    w.Key(Qt::Key_Right);
    EXPECT_EQ(text->selectionCount(), 0);

    // By character, word and line, each case at an offset of the joined text.
    const struct {
        int offset;
        QAccessible::TextBoundaryType boundary;
        const char* read;
    } cases[] = {
        {int(whole.indexOf(u"econd")), QAccessible::CharBoundary, "e"},
        {int(whole.indexOf(u"cond")), QAccessible::WordBoundary, "second"},
        {int(whole.indexOf(u"line")), QAccessible::WordBoundary, "line"},
        {int(whole.indexOf(u"ew")), QAccessible::LineBoundary, "new second\n"},
        {int(whole.size()) - 1, QAccessible::LineBoundary, "third"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        int from = -1;
        int to = -1;
        // from and to must bound what was read in the joined text; a line's read ends with its
        // "\n", except the last line's.
        const QString read = text->textAtOffset(c.offset, c.boundary, &from, &to);
        EXPECT_EQ(read, QString::fromUtf8(c.read));
        EXPECT_EQ(whole.mid(from, to - from), read);
    }

    // A reader may move the caret.
    text->setCursorPosition(int(whole.indexOf(u"third")) + 2);
    EXPECT_EQ(w.editor->CaretPos, (TTextPos{3, 3}));
}

TEST(EditorReader, IsToldWhatIsTypedAndWhereTheCaretGoes)
{
    EditorWindow w({"ab", "cd"});
    Listener listener(w.editor);
    // Drops what the window told before the test's first key.
    listener.Take();

    w.Key(Qt::Key_End);
    auto told = listener.Take();
    // End on "ab" puts the caret at offset 2, after the line's two characters.
    EXPECT_TRUE(Has(told, QAccessible::TextCaretMoved, 2)) << told.size();

    w.Type(QStringLiteral("x"));
    told = listener.Take();
    EXPECT_TRUE(Has(told, QAccessible::TextInserted, 2, {}, QStringLiteral("x")));
    EXPECT_TRUE(Has(told, QAccessible::TextCaretMoved, 3));

    // A new line and its removal again, in the joined text.
    w.Key(Qt::Key_Left);
    // Left brings the caret back to 2, so Return splits "abx" there and the caret moves to 3, the
    // start of the new line.
    w.Key(Qt::Key_Return);
    told = listener.Take();
    EXPECT_TRUE(Has(told, QAccessible::TextInserted, 2, {}, QStringLiteral("\n")));
    EXPECT_TRUE(Has(told, QAccessible::TextCaretMoved, 3));
    w.Key(Qt::Key_Backspace);
    told = listener.Take();
    EXPECT_TRUE(Has(told, QAccessible::TextRemoved, 2, QStringLiteral("\n")));

    // The block, as it is marked.
    w.Key(Qt::Key_Home);
    w.Key(Qt::Key_Right, Qt::ShiftModifier);
    told = listener.Take();
    // Home, then Shift+Right marks offsets 0 to 1.
    EXPECT_TRUE(Has(told, QAccessible::TextSelectionChanged, 0, {}, QStringLiteral("1")));

    // A change made otherwise than by typing is told as what went and what came.
    w.editor->SetLineText(w.editor->LastLine(), QStringLiteral("zz"));
    told = listener.Take();
    // After the Backspace the text is "abx" and "cd"; "abx\n" is 4 characters, so the last line
    // starts at offset 4.
    EXPECT_TRUE(Has(told, QAccessible::TextUpdated, 4, QStringLiteral("cd"), QStringLiteral("zz")));
}

// Only the changes of the text, in the order told.
std::vector<ToldEvent> Changes(const std::vector<ToldEvent>& told)
{
    std::vector<ToldEvent> changes;
    for (const ToldEvent& e : told) {
        if (e.type == QAccessible::TextInserted || e.type == QAccessible::TextRemoved
            || e.type == QAccessible::TextUpdated)
            changes.push_back(e);
    }
    return changes;
}

// Every change with a block, by the keys a user presses, is told as exactly the text that
// went and the text that came at its offset; the reader's copy, changed so, is the text.
TEST(EditorReader, IsToldExactlyWhatABlockChangeRemovedAndInserted)
{
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    const struct {
        const char* name;
        uint32_t options;
        // These keys run before the listener's first Take, so what they tell is dropped.
        Keys marking;     // keys before the change, not told as changes
        Keys change;      // the keys of the change (Type typing the text when empty)
        QString typed;
        ToldEvent told;
    } cases[] = {
        {"typing with a block shown", DefaultEditOptions, {{Qt::Key_Home, {}}, {Qt::Key_Right, shift}}, {}, "x",
         {QAccessible::TextInserted, 1, {}, "x"}},
        {"typing over a block", DefaultEditOptions | eoOverwriteBlock,
         {{Qt::Key_Home, {}}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}}, {}, "x",
         {QAccessible::TextUpdated, 0, "ab", "x"}},
        {"typing over a block of lines", DefaultEditOptions | eoOverwriteBlock,
         {{Qt::Key_Right, {}}, {Qt::Key_Down, shift}}, {}, "x",
         {QAccessible::TextUpdated, 1, "bc\nd", "x"}},
        {"deleting a block", DefaultEditOptions, {{Qt::Key_Down, shift}}, {{Qt::Key_Delete, ctrl}}, {},
         {QAccessible::TextRemoved, 0, "abc\n", {}}},
        {"pasting over a block", DefaultEditOptions | eoOverwriteBlock,
         {{Qt::Key_Right, {}}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}}, {{Qt::Key_V, ctrl}}, {},
         {QAccessible::TextUpdated, 1, "bc", "one\ntwo"}},
        {"undoing a deleted block", DefaultEditOptions, {{Qt::Key_Down, shift}, {Qt::Key_Delete, ctrl}},
         {{Qt::Key_Z, ctrl}}, {}, {QAccessible::TextInserted, 0, {}, "abc\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow w({"abc", "def", "ghi"});
        // Without eoOverwriteBlock, typing with a block shown inserts at the caret and leaves the
        // block, as the first case expects.
        w.editor->EditOptions = c.options;
        // Set before the keys so that Ctrl+V pastes two lines over the block.
        QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
        Listener listener(w.editor);
        for (const auto& [key, modifiers] : c.marking)
            w.Key(key, modifiers);
        listener.Take();
        const QString before = w.Text().join(QLatin1Char('\n'));
        if (c.change.empty())
            w.Type(c.typed);
        for (const auto& [key, modifiers] : c.change)
            w.Key(key, modifiers);
        const auto told = Changes(listener.Take());
        ASSERT_EQ(told.size(), 1u) << "text " << w.Text().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(told[0].type, c.told.type);
        EXPECT_EQ(told[0].position, c.told.position);
        EXPECT_EQ(told[0].removed.toStdString(), c.told.removed.toStdString());
        EXPECT_EQ(told[0].inserted.toStdString(), c.told.inserted.toStdString());
        QString copy = before;
        // Applying the told change to the text before must give the text after. For the block of
        // lines, replacing 4 characters at offset 1 of "abc\ndef\nghi" with "x" gives "axef\nghi".
        copy.replace(told[0].position, told[0].removed.size(), told[0].inserted);
        EXPECT_EQ(copy.toStdString(), w.Text().join(QLatin1Char('\n')).toStdString());
    }
}

// Offsets of a text longer than a block of lines, against the text joined by hand, before
// and after lines change, come and go.
TEST(EditorReader, OffsetsOfALongTextAgreeWithTheJoinedText)
{
    QStringList lines;
    // More lines than three blocks plus 17, so the offsets cover whole blocks and a partial one.
    // Lengths run 0 to 6, so some lines are empty.
    for (int i = 0; i < 3 * TTextOffsets::BlockLines + 17; ++i)
        lines << QString(i % 7, QLatin1Char('a' + i % 26));
    TestModel model(lines);
    TTextOffsets offsets(model);
    const auto check = [&](const QStringList& expected) {
        const QString whole = expected.join(QLatin1Char('\n'));
        ASSERT_EQ(offsets.Length(), whole.size());
        int start = 0;
        // Every 97th line is checked.
        for (int line = 1; line <= expected.size(); line += 97) {
            SCOPED_TRACE(line);
            // The start is found as the whole length minus the joined tail from this line, without
            // TTextOffsets.
            start = int(whole.size()) - int(QStringList(expected.mid(line - 1)).join(QLatin1Char('\n')).size());
            EXPECT_EQ(offsets.LineStart(line), start);
            // The column is capped at the line's length, so on an empty line offset start maps to
            // column 1.
            const int column = std::min(3, int(expected[line - 1].size()));
            EXPECT_EQ(offsets.PosOf(start + column), (TTextPos{line, column + 1}));
            EXPECT_EQ(offsets.Text(start, start + 12), whole.mid(start, 12));
        }
    };
    check(lines);

    model.SetLineText(model.LineNodeOf(600), QStringLiteral("changed"));
    lines[599] = QStringLiteral("changed");
    offsets.Forget(600, 600, false);
    check(lines);

    model.InsertLineAfter(model.LineNodeOf(10), QStringLiteral("inserted"));
    lines.insert(10, QStringLiteral("inserted"));
    offsets.Forget(11, 11, true);
    check(lines);
}

} // namespace
} // namespace editor::testing
