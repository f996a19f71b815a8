/*
 * Tests QORPROMPTDIALOG, which shows a TPromptForm with a prompt, a caption and a default text and
 * writes the field's text into the caller's QorShortString. runPrompt builds the three input
 * strings and runs the export under WhileModal with the test's body acting on the form. It then
 * checks the returned pointer, checks that no PromptForm window remains and reads the result back
 * as a QString. The tests cover which action yields which text, the captions and layout without a
 * language file, a long prompt, and the cutting of results over 255 bytes.
 */
#include "dialogs-library/LibraryPrompt.h"

#include "dialogs-library/tests/DialogsTesting.h"

#include "platform/testing/TempDrive.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>

using namespace dialogs_testing;
using qordlgs::TPromptForm;

namespace {

// The result's text; the export returns the result itself unless `whole` is given, which
// learns whether it did (it returns null for a text it had to cut).
QString runPrompt(const QString& def, const std::function<void(TPromptForm*)>& body,
                  const QString& prompt = QStringLiteral("Name:"), bool* whole = nullptr)
{
    const QorShortString p = qordlgs::MakeShort(prompt);
    const QorShortString c = qordlgs::MakeShort(QStringLiteral("Caption"));
    const QorShortString d = qordlgs::MakeShort(def);
    QorShortString result;
    // The buffer is filled with 0x5A bytes, so an empty result can only come from the export
    // writing it.
    std::memset(&result, 0x5A, sizeof result);
    QorShortString* returned = WhileModal<QorShortString*>([&] { return QORPROMPTDIALOG(&p, &c, &d, &result); },
                                                           [&](pm::TForm* modal) {
                                                               auto* form = qobject_cast<TPromptForm*>(modal);
                                                               ASSERT_NE(form, nullptr);
                                                               body(form);
                                                           });
    if (whole) {
        // With `whole` given, the export must return either the buffer passed in or null, and
        // `whole` records which.
        EXPECT_TRUE(returned == &result || returned == nullptr);
        *whole = returned == &result;
    } else {
        EXPECT_EQ(returned, &result);
    }
    EXPECT_EQ(WindowsNamed(QStringLiteral("PromptForm")), 0);
    return qordlgs::FromShort(&result);
}

} // namespace

// OK, Enter and a frame close return the field's text. Cancel and Escape return empty even with a
// default, and so does OK on an emptied field.
TEST(LibraryPrompt, TheFieldDecidesTheResult)
{
    qor::testing::TempDrive drive;
    struct Case {
        const char* name;
        QString def;
        std::function<void(TPromptForm*)> act;
        QString expected;
    } cases[] = {
        {"OK at once", QStringLiteral("default"), [](TPromptForm* f) { Click(f->bOK); }, QStringLiteral("default")},
        {"Enter at once", QStringLiteral("default"), [](TPromptForm* f) { PressKey(f, Qt::Key_Return); },
         QStringLiteral("default")},
        {"typed, Enter", QStringLiteral("de"),
         [](TPromptForm* f) {
             // End moves the cursor past "de", so the typed "fault" is appended.
             QTest::keyClick(f->edResult, Qt::Key_End);
             QTest::keyClicks(f->edResult, QStringLiteral("fault"));
             PressKey(f, Qt::Key_Return);
         },
         QStringLiteral("default")},
        {"Cancel with a default", QStringLiteral("default"), [](TPromptForm* f) { Click(f->bCancel); }, QString()},
        {"Esc with a default", QStringLiteral("default"), [](TPromptForm* f) { PressKey(f, Qt::Key_Escape); },
         QString()},
        {"emptied, OK", QStringLiteral("default"),
         [](TPromptForm* f) {
             // Ctrl+A selects the whole default and Delete removes it.
             QTest::keyClick(f->edResult, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(f->edResult, Qt::Key_Delete);
             Click(f->bOK);
         },
         QString()},
        {"closed by the frame", QStringLiteral("default"),
         [](TPromptForm* f) {
             QTest::keyClick(f->edResult, Qt::Key_End);
             QTest::keyClicks(f->edResult, QStringLiteral("!"));
             CloseByFrame(f);
         },
         QStringLiteral("default!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runPrompt(c.def, c.act), c.expected);
    }
}

TEST(LibraryPrompt, FormAndCaptionsWithoutALanguageFile)
{
    qor::testing::TempDrive drive;
    runPrompt(QStringLiteral("x"), [](TPromptForm* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Caption"));
        EXPECT_EQ(f->Label1->text(), QStringLiteral("Name:"));
        EXPECT_EQ(f->bOK->text(), QStringLiteral("OK"));
        EXPECT_EQ(f->bCancel->text(), QStringLiteral("Отмена"));
        EXPECT_EQ(f->BorderStyle(), pm::bsStealthDlg);
        EXPECT_EQ(f->size(), f->ScaledSize(QSize(292, 105)));
        // Typing goes to the field at once, which a screen reader names by the prompt.
        EXPECT_EQ(f->focusWidget(), f->edResult);
        // A screen reader gets the prompt as the field's accessible name.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(f->edResult);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Name:"));
        Click(f->bOK);
    });
}

TEST(LibraryPrompt, LongPromptStaysOnOneLine)
{
    qor::testing::TempDrive drive;
    const QString prompt = QString(60, u'm');
    runPrompt(QString(), [&](TPromptForm* f) {
        EXPECT_EQ(f->Label1->text(), prompt);
        // Grown to its text from its left edge, its bottom edge kept: cut by the form's edge.
        EXPECT_EQ(f->Label1->x(), f->ScaledX(8));
        EXPECT_GT(f->Label1->geometry().right(), f->width());
        EXPECT_EQ(f->height() - f->Label1->geometry().bottom() - 1, 83);
        Click(f->bOK);
    }, prompt);
}

// A text longer than 255 bytes is cut to whole characters, and the export says so by
// returning null; 255 bytes come back whole.
TEST(LibraryPrompt, ResultIsCutToWholeCharactersWithin255Bytes)
{
    qor::testing::TempDrive drive;
    const QString typed(200, QChar(0x416)); // 2 bytes each
    bool whole = true;
    const QString result = runPrompt(QString(), [&](TPromptForm* f) {
        for (const QChar ch : typed)
            QTest::sendKeyEvent(QTest::Click, f->edResult, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        PressKey(f, Qt::Key_Return);
    }, QStringLiteral("Name:"), &whole);
    // 127 letters of 2 bytes make 254 bytes. A 128th letter would make 256, over 255, so the cut
    // keeps 127 whole characters.
    EXPECT_EQ(result, typed.left(127));
    EXPECT_FALSE(whole);
    // With exactly 255 one-byte characters the text comes back whole. With 256 it is cut to 255,
    // and the call counts as cut.
    const struct {
        QString typed;
        bool whole;
    } lengths[] = {{QString(255, u'a'), true}, {QString(256, u'a'), false}};
    for (const auto& l : lengths) {
        const QString answer = runPrompt(QString(), [&](TPromptForm* f) {
            f->edResult->setText(l.typed);
            PressKey(f, Qt::Key_Return);
        }, QStringLiteral("Name:"), &whole);
        EXPECT_EQ(answer, l.typed.left(255));
        EXPECT_EQ(whole, l.whole) << l.typed.size();
    }
}
