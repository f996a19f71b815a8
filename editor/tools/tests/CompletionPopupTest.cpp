// The code-completion popup: turning items into text, loading the lists, taking an item
// with the keyboard and the mouse, and inserting it into an editor window.
#include "editor/EditorWindow.h"
#include "editor/tools/CompletionPopup.h"
#include "controls/ListBox.h"
#include "editor/tools/tests/ToolsTestSupport.h"

#include "platform/os/Paths.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace editor;
using editor::testing::SetText;
using editor::testing::Text;

namespace {

// A program folder with the three lists (IPF.txt left out).
struct ListFolder {
    // HTML.txt uses CR LF line ends and PHP.txt uses LF, so the list loading is checked with both.
    ListFolder()
    {
        drive.write(QStringLiteral("prog/DLL/CodeInsight/HTML.txt"),
                    "<TABLE> - </TABLE>\r\n<B> - </B> | bold\r\n<BR> | line break\r\n");
        drive.write(QStringLiteral("prog/DLL/CodeInsight/PHP.txt"), "<?php - ?>\n echo\n");
    }
    // The folder ends in a backslash, and ListFileName keeps it (see the doubled backslash checked
    // below).
    QString folder() const { return QStringLiteral("C:\\prog\\"); }
    qor::testing::TempDrive drive;
};

QStringList Items(const TInsForm& form)
{
    QStringList items;
    // The items are read in list order straight from the popup's list box.
    for (int i = 0; i < form.InsBox->Count(); ++i)
        items << form.InsBox->ItemText(i);
    return items;
}

// Runs `steps` inside the popup's modal loop; the popup is closed after a while whatever
// happens, so that a failing test cannot hang.
void WhileOpen(TInsForm& form, std::function<void()> steps)
{
    // The steps wait in the event queue until the popup's modal loop runs them; the 5000 ms cancel
    // ends the loop if the steps never do.
    QTimer::singleShot(0, &form, std::move(steps));
    QTimer::singleShot(5000, &form, [&form] { form.SetModalResult(pm::cmCancel); });
}

} // namespace

// Each " - " becomes an empty line between its parts, and a " | " comment is cut off.
TEST(MakeInsText, TurnsItemsIntoText)
{
    const struct {
        QString item;
        QString text;
    } cases[] = {
        {QStringLiteral("<TABLE> - </TABLE>"), QStringLiteral("<TABLE>\r\n\r\n</TABLE>")},
        {QStringLiteral("a - b - c"), QStringLiteral("a\r\n\r\nb\r\n\r\nc")},
        {QStringLiteral("<BR> | line break"), QStringLiteral("<BR>")},
        // The break is replaced before the comment is cut: no " |" is left then.
        {QStringLiteral("<B> - | bold"), QStringLiteral("<B>\r\n\r\n| bold")},
        {QStringLiteral("<HR>"), QStringLiteral("<HR>")},
        {QString(), QString()},
        // Characters pushed past the 255th go, and with them the break being replaced.
        {QString(250, u'x') + QStringLiteral(" - y"), QString(250, u'x') + QStringLiteral("\r\n\r\n ")},
        // Characters, not halves of them: 250 characters outside the basic plane stay whole.
        {QStringLiteral("\U0001F600").repeated(250) + QStringLiteral(" - y"),
         QStringLiteral("\U0001F600").repeated(250) + QStringLiteral("\r\n\r\n ")},
    };
    // MakeInsText both returns the text and changes its argument in place; each case checks both.
    for (const auto& c : cases) {
        QString s = c.item;
        EXPECT_EQ(MakeInsText(s), c.text) << c.item.toStdString();
        EXPECT_EQ(s, c.text);
    }
}

TEST(InsertCompletion, InsertsTheItemAsOneChangeAtTheCaret)
{
    const struct {
        QString item;
        QStringList start;
        TTextPos caret;
        QStringList lines;
        TTextPos caretAfter;
    } cases[] = {
        {QStringLiteral("<TABLE> - </TABLE>"), {QString()}, {1, 1},
         {QStringLiteral("<TABLE>"), QString(), QStringLiteral("</TABLE>")}, {3, 9}},
        {QStringLiteral("a - b - c"), {QString()}, {1, 1},
         {QStringLiteral("a"), QString(), QStringLiteral("b"), QString(), QStringLiteral("c")}, {5, 2}},
        {QStringLiteral("<B> | bold"), {QStringLiteral("xy")}, {1, 2}, {QStringLiteral("x<B>y")}, {1, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        TEditor2 window;
        SetText(window, c.start);
        window.CaretPos = c.caret;
        // The screen position is set to match the caret, as the window does not work it out here.
        window.CaretScreenPos = {c.caret.Line, c.caret.Column};
        const int records = window.UndoList.Count();
        ASSERT_TRUE(InsertCompletion(window, c.item));
        EXPECT_EQ(Text(window), c.lines);
        EXPECT_EQ(window.CaretPos, c.caretAfter);
        EXPECT_TRUE(window.Modified);
        // Exactly one undo record is added, so undo takes out the whole item at once.
        EXPECT_EQ(window.UndoList.Count(), records + 1);
        EXPECT_FALSE(window.BlockValid());
    }

    // A read-only window takes no item, not even an empty one, and keeps its single empty line.
    TEditor2 readOnly;
    readOnly.SetReadOnly(true);
    EXPECT_FALSE(InsertCompletion(readOnly, QStringLiteral("<B>")));
    EXPECT_EQ(Text(readOnly), QStringList {QString()});
    EXPECT_FALSE(InsertCompletion(readOnly, QString()));
}

TEST(TInsForm, LoadsTheListsFromTheProgramFolder)
{
    ListFolder lists;
    TInsForm form(nullptr, lists.folder());
    // The folder and the list's relative path are joined as they are, hence the doubled backslash.
    EXPECT_EQ(form.ListFileName(QStringLiteral("HTML.txt")), QStringLiteral("C:\\prog\\\\DLL\\CodeInsight\\HTML.txt"));
    // The HTML list loads when the popup is built, with the line ends stripped from its items.
    EXPECT_EQ(Items(form), (QStringList {QStringLiteral("<TABLE> - </TABLE>"), QStringLiteral("<B> - </B> | bold"),
                                         QStringLiteral("<BR> | line break")}));
    EXPECT_EQ(form.BorderStyle(), pm::bsStealthSize);
    form.show();
    // Each button loads its list in place of the one shown; the leading space of " echo" stays.
    QTest::mouseClick(form.bPHP, Qt::LeftButton);
    EXPECT_EQ(Items(form), (QStringList {QStringLiteral("<?php - ?>"), QStringLiteral(" echo")}));
    // A missing list leaves the popup open with an empty list.
    QTest::mouseClick(form.bIPF, Qt::LeftButton);
    // The popup stays open with an empty list when a list file is missing.
    EXPECT_EQ(form.InsBox->Count(), 0);
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.bHTML, Qt::LeftButton);
    EXPECT_EQ(form.InsBox->Count(), 3);

    // No list at all: the popup is made all the same.
    TInsForm empty(nullptr, QStringLiteral("C:\\nowhere\\"));
    // Building the popup does not fail when no list file exists at all.
    EXPECT_EQ(empty.InsBox->Count(), 0);
}

TEST(TInsForm, ShippedListsLoad)
{
    // The lists come from the source tree's home folder, which needs an OS/2 path.
    const QString home = os2::FromHostPath(qor::testing::sourceDir() + QStringLiteral("/home"));
    ASSERT_FALSE(home.isEmpty());
    TInsForm form(nullptr, home + QLatin1Char('\\'));
    EXPECT_TRUE(Items(form).contains(QStringLiteral("<TABLE> - </TABLE>")));
    for (const char* name : {"HTML.txt", "PHP.txt", "IPF.txt"}) {
        // LoadList returns true for each shipped list, and each holds more than ten items.
        EXPECT_TRUE(form.LoadList(QLatin1String(name))) << name;
        EXPECT_GT(form.InsBox->Count(), 10) << name;
    }
}

TEST(ExecCodeInsight, EnterTakesTheItemIntoTheWindow)
{
    ListFolder lists;
    TInsForm form(nullptr, lists.folder());
    // The window is a child of the frame, so the frame deletes it.
    QWidget frame;
    frame.resize(600, 400);
    auto* window = new TEditor2(&frame);
    window->setGeometry(0, 0, 600, 400);
    frame.show();

    bool sawModal = false;
    // Home selects the first item and Return takes it, while the popup is modal and shown.
    WhileOpen(form, [&] {
        sawModal = form.isModal() && form.isVisible();
        QTest::keyClick(form.InsBox, Qt::Key_Home);
        QTest::keyClick(form.InsBox, Qt::Key_Return);
    });
    // A taken item makes ExecCodeInsight return true and hides the popup.
    EXPECT_TRUE(ExecCodeInsight(form, &frame, window));
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Text(*window), (QStringList {QStringLiteral("<TABLE>"), QString(), QStringLiteral("</TABLE>")}));

    // A double click on an item takes it too.
    WhileOpen(form, [&] {
        const QRect second = form.InsBox->visualItemRect(form.InsBox->item(1));
        QTest::mouseDClick(form.InsBox->viewport(), Qt::LeftButton, {}, second.center());
    });
    EXPECT_TRUE(ExecCodeInsight(form, &frame, window));
    EXPECT_EQ(Text(*window), (QStringList {QStringLiteral("<TABLE>"), QString(), QStringLiteral("</TABLE><B>"),
                                           QString(), QStringLiteral("</B>")}));

    // Esc leaves without an item.
    WhileOpen(form, [&] { QTest::keyClick(form.InsBox, Qt::Key_Escape); });
    // Esc makes ExecCodeInsight return false, clears InsChoice and leaves the five lines
    // unchanged.
    EXPECT_FALSE(ExecCodeInsight(form, &frame, window));
    EXPECT_TRUE(form.InsChoice.isEmpty());
    EXPECT_EQ(Text(*window).size(), 5);

    // No window: nothing is shown.
    EXPECT_FALSE(ExecCodeInsight(form, &frame, nullptr));
}

TEST(ExecCodeInsight, DoubleClickOnAnEmptyListTakesNothing)
{
    ListFolder lists;
    TInsForm form(nullptr, lists.folder());
    TEditor2 window;
    window.show();
    bool stillOpen = false;
    WhileOpen(form, [&] {
        // With the empty list a double click takes nothing, and the popup stays open until Esc.
        QTest::mouseClick(form.bIPF, Qt::LeftButton); // the missing list
        QTest::mouseDClick(form.InsBox->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        stillOpen = form.isVisible();
        QTest::keyClick(form.InsBox, Qt::Key_Escape);
    });
    // No item was taken, so the window stays empty and unmodified.
    EXPECT_FALSE(ExecCodeInsight(form, nullptr, &window));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Text(window), QStringList {QString()});
    EXPECT_FALSE(window.Modified);

    // The list chosen last is there at the next opening.
    QString shown;
    WhileOpen(form, [&] {
        shown = Items(form).join(QLatin1Char(','));
        QTest::keyClick(form.InsBox, Qt::Key_Escape);
    });
    ExecCodeInsight(form, nullptr, &window);
    // The IPF list chosen in the step above is still the one shown, and it is empty.
    EXPECT_EQ(shown, QString());
    WhileOpen(form, [&] {
        QTest::mouseClick(form.bPHP, Qt::LeftButton);
        QTest::keyClick(form.InsBox, Qt::Key_Escape);
    });
    ExecCodeInsight(form, nullptr, &window);
    WhileOpen(form, [&] {
        shown = Items(form).join(QLatin1Char(','));
        QTest::keyClick(form.InsBox, Qt::Key_Escape);
    });
    ExecCodeInsight(form, nullptr, &window);
    // The PHP list chosen in an earlier opening is the one shown at the next opening.
    EXPECT_EQ(shown, QStringLiteral("<?php - ?>, echo"));
}

TEST(TInsForm, OpensByTheCaretAndStaysOnTheScreen)
{
    ListFolder lists;
    TInsForm form(nullptr, lists.folder());
    QWidget frame;
    frame.resize(800, 600);
    auto* window = new TEditor2(&frame);
    window->setGeometry(0, 0, 800, 600);
    frame.move(10, 10);
    frame.show();
    SetText(*window, {QString(100, u'x')});

    // The caret column is set, the placement is worked out and the show handler is run directly;
    // the popup's position is the result.
    const auto placedAt = [&](int column) {
        window->CaretPos = {1, column};
        form.SetPlacement(&frame, window);
        form.INSFORMONSHOW();
        return form.pos();
    };
    const QPoint left = placedAt(1);
    const QPoint right = placedAt(60);
    // Columns 1 and 60 are 59 columns apart, so the popup moves right by 59 character widths and
    // stays on the same row.
    EXPECT_EQ(right.x() - left.x(), 59 * window->CharWidth());
    EXPECT_EQ(right.y(), left.y());

    const int screenBottom = frame.screen()->geometry().bottom() + 1;
    // With the frame 150 pixels above the screen bottom the popup would reach past it; its outer
    // bottom edge is checked to sit exactly on the screen bottom.
    frame.move(10, screenBottom - 150);
    placedAt(1);
    EXPECT_EQ(form.y() + form.OuterSize().height(), screenBottom);
}

TEST(TInsForm, ShippedKeywordFilesRead)
{
    const QString dll = qor::testing::sourceDir() + QStringLiteral("/home/DLL");
    const QStringList files = QDir(dll).entryList({QStringLiteral("*.dll")}, QDir::Files);
    // At least three shipped .dll keyword files are expected.
    EXPECT_GE(files.size(), 3);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        TEditorModel m;
        // Each file is read from its OS/2 path and is stored under a "dll\" name.
        m.ReadSyntaxFile(os2::FromHostPath(dll + QLatin1Char('/') + name), QStringLiteral("dll\\") + name);
        EXPECT_EQ(m.SyntaxFileName, QStringLiteral("dll\\") + name);
        // The first word of groups 0 and 1, the first pair and the first symbol must all have been
        // read.
        EXPECT_FALSE(m.SyntaxGroups[0].Words[0].isEmpty());
        EXPECT_FALSE(m.SyntaxGroups[1].Words[0].isEmpty());
        EXPECT_FALSE(m.SyntaxPairs[0].OpenText.isEmpty());
        EXPECT_FALSE(m.SyntaxSymbols[0].Text.isEmpty());
        for (const TSyntaxGroup& g : m.SyntaxGroups)
            for (const QString& w : g.Words)
                EXPECT_EQ(w, w.toLower()); // capitals would never match
    }
}
