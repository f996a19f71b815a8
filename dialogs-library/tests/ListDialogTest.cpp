/*
 * Exercises `QORLISTDIALOG` through `runList`. It turns lines into short strings, runs the
 * dialog's modal loop with `WhileModal`, and hands the form to a body that acts on it and ends it.
 * `runList` then expects no "ListForm" window to remain and returns the result as a `QString`. The
 * cases cover picking a line and leaving by OK, Enter, Esc or the frame, a double click, empty and
 * duplicate lines, the form's look and resizing, and a null array or a bad highest index.
 */
#include "dialogs-library/ListDialog.h"

#include "dialogs-library/tests/DialogsTesting.h"

#include "platform/testing/TempDrive.h"

#include <QLabel>
#include <QListWidget>

#include <vector>

using namespace dialogs_testing;
using qordlgs::TListForm;

namespace {

// The dialog takes the highest index, not a count. Three lines pass 2, and an empty list passes -1
// with a null array.
QString runList(const QStringList& lines, const std::function<void(TListForm*)>& body)
{
    std::vector<QorShortString> items;
    for (const QString& line : lines)
        items.push_back(qordlgs::MakeShort(line));
    const QorShortString caption = qordlgs::MakeShort(QStringLiteral("Choose"));
    const QorShortString prompt = qordlgs::MakeShort(QStringLiteral("Programs:"));
    QorShortString result{};
    WhileModal<QorShortString*>(
        [&] {
            return QORLISTDIALOG(&caption, &prompt, int32_t(items.size()) - 1, items.empty() ? nullptr : items.data(),
                                 &result);
        },
        [&](pm::TForm* modal) {
            auto* form = qobject_cast<TListForm*>(modal);
            ASSERT_NE(form, nullptr);
            body(form);
        });
    // Checked after the dialog returns: the form must be gone, not just hidden.
    EXPECT_EQ(WindowsNamed(QStringLiteral("ListForm")), 0);
    return qordlgs::FromShort(&result);
}

void clickLine(TListForm* form, int row)
{
    QListWidget* list = form->List;
    // The click goes to the viewport at the centre of the row's rectangle, since the list's mouse
    // input arrives through its viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

TEST(ListDialog, ResultIsTheSelectedLine)
{
    qor::testing::TempDrive drive;
    const QStringList abc{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")};
    struct Case {
        const char* name;
        QStringList lines;
        std::function<void(TListForm*)> act;
        QString expected;
    } cases[] = {
        {"OK without a selection", abc, [](TListForm* f) { Click(f->bOK); }, QString()},
        {"Enter without a selection", abc, [](TListForm* f) { PressKey(f, Qt::Key_Return); }, QString()},
        {"line, OK", abc,
         [](TListForm* f) {
             clickLine(f, 1);
             Click(f->bOK);
         },
         QStringLiteral("a")},
        {"line, Enter", abc,
         [](TListForm* f) {
             clickLine(f, 2);
             PressKey(f, Qt::Key_Return);
         },
         QStringLiteral("c")},
        // The one button is also the cancel button.
        {"line, Esc", abc,
         [](TListForm* f) {
             // Esc ends the dialog but keeps the pick, so row 0 still yields "b".
             clickLine(f, 0);
             PressKey(f, Qt::Key_Escape);
         },
         QStringLiteral("b")},
        {"line, frame", abc,
         [](TListForm* f) {
             clickLine(f, 2);
             CloseByFrame(f);
         },
         QStringLiteral("c")},
        {"double click does not close", abc,
         [](TListForm* f) {
             // A double click on row 1 only selects it; the form stays up until Enter, and the
             // result is "a".
             QListWidget* list = f->List;
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
             EXPECT_TRUE(f->isVisible());
             PressKey(f, Qt::Key_Return);
         },
         QStringLiteral("a")},
        {"empty list", {}, [](TListForm* f) {
             EXPECT_EQ(f->List->count(), 0);
             PressKey(f, Qt::Key_Return);
         },
         QString()},
        {"duplicates stay apart", {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x")},
         [](TListForm* f) {
             // All three rows are kept even though two are equal. Picking row 2 gives "x", the
             // same text as row 0.
             EXPECT_EQ(f->List->count(), 3);
             clickLine(f, 2);
             Click(f->bOK);
         },
         QStringLiteral("x")},
        {"empty line chosen", {QStringLiteral("x"), QString()},
         [](TListForm* f) {
             clickLine(f, 1);
             // The pick does register; the result is still empty, so it cannot be told apart from
             // choosing no line.
             EXPECT_EQ(f->List->currentRow(), 1);
             Click(f->bOK);
         },
         QString()},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case name, since all the cases share one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runList(c.lines, c.act), c.expected);
    }
}

TEST(ListDialog, FormShowsTheLinesInTheirOrder)
{
    qor::testing::TempDrive drive;
    const QStringList lines{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("Mu")};
    runList(lines, [&](TListForm* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Choose"));
        EXPECT_EQ(f->Label1->text(), QStringLiteral("Programs:"));
        EXPECT_TRUE(f->Label1->font().bold());
        EXPECT_EQ(f->bOK->text(), QStringLiteral("OK"));
        EXPECT_EQ(f->BorderStyle(), pm::bsSizeable);
        // -1 means no row is selected when the form opens.
        EXPECT_EQ(f->List->currentRow(), -1);
        QStringList shown;
        for (int i = 0; i < f->List->count(); ++i)
            shown << f->List->item(i)->text();
        EXPECT_EQ(shown, lines);
        EXPECT_EQ(f->List->visualItemRect(f->List->item(0)).height(), 14);
        // The list grows with the window, the button keeps to the lower right corner.
        const QRect list = f->List->geometry();
        const QRect ok = f->bOK->geometry();
        // Growing the window by 50 by 30 grows the list by the same amount and moves the button by
        // it, so the button's size is unchanged.
        f->resize(f->width() + 50, f->height() + 30);
        EXPECT_EQ(f->List->geometry(), list.adjusted(0, 0, 50, 30));
        EXPECT_EQ(f->bOK->geometry(), ok.translated(50, 30));
        // The label's left edge is at `ScaledX(12)`, and its bottom edge is at `ScaledY(300 -
        // 276)`, that is `ScaledY(24)`.
        EXPECT_EQ(f->Label1->pos(), QPoint(f->ScaledX(12), f->ScaledY(300 - 276) - f->Label1->height()));
        Click(f->bOK);
    });
}

TEST(ListDialog, NoArrayOrABadHighestIndexIsAnEmptyList)
{
    qor::testing::TempDrive drive;
    const QorShortString one = qordlgs::MakeShort(QStringLiteral("one"));
    struct Case {
        int32_t high;
        const QorShortString* items;
        int count;
    } cases[] = {{5, nullptr, 0}, {-7, &one, 0}, {0, &one, 1}};
    for (const Case& c : cases) {
        QorShortString result{};
        WhileModal<QorShortString*>([&] { return QORLISTDIALOG(nullptr, nullptr, c.high, c.items, &result); },
                                    [&](pm::TForm* modal) {
                                        EXPECT_EQ(static_cast<TListForm*>(modal)->List->count(), c.count);
                                        PressKey(modal, Qt::Key_Return);
                                    });
        // Enter with no line selected leaves the result at length 0.
        EXPECT_EQ(result.Length, 0);
    }
}
