// The linked message box and prompt, driven with real keys and clicks.
#include "linked-dialogs/MsgDlg.h"

#include "linked-dialogs/tests/LinkedDialogsTesting.h"
#include "platform/pm/SysColors.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qor;
using linked_testing::Click;
using linked_testing::ModalScript;
using linked_testing::PressKey;

namespace {

// The ways a test ends a dialog: the two keys, the two buttons found by object name, and the
// frame's close.
enum class Close { Enter, Esc, OkButton, CancelButton, Frame };

void CloseBy(pm::TForm* form, Close how)
{
    switch (how) {
    case Close::Enter:
        PressKey(form, Qt::Key_Return);
        break;
    case Close::Esc:
        PressKey(form, Qt::Key_Escape);
        break;
    case Close::OkButton:
        Click(form->findChild<QPushButton*>(QStringLiteral("BOK")));
        break;
    case Close::CancelButton:
        Click(form->findChild<QPushButton*>(QStringLiteral("BCANCEL")));
        break;
    case Close::Frame:
        // close() stands for the frame's close button. The cases expect it to give the same result
        // as Cancel.
        form->close();
        break;
    }
}

} // namespace

TEST(LinkedMsgDlg, OkIsTheDefaultAndOnlyOkGivesZero)
{
    linked_testing::HomeDrive home;
    // Only Enter and OK give 0. Because Enter at once must give 0, OK has to be the default
    // button. Every other way gives 1.
    const struct {
        const char* what;
        Close how;
        uint16_t result;
    } cases[] = {
        {"Enter at once", Close::Enter, 0}, {"OK", Close::OkButton, 0},   {"Esc", Close::Esc, 1},
        {"Cancel", Close::CancelButton, 1}, {"frame", Close::Frame, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModalScript script;
        // The step captures c by reference. It runs inside the ExecMsgDlg call below, while c is
        // still alive.
        script.on(QStringLiteral("MsgDlg"), [&](pm::TForm* form) {
            auto* dlg = qobject_cast<TMsgDlg*>(form);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Disk full"));
            EXPECT_EQ(dlg->LABEL1->text(), QStringLiteral("No room <b>left</b>."));
            // No language file: the built-in captions.
            EXPECT_EQ(dlg->BOK->text(), QStringLiteral("OK"));
            // The cases expect a Cyrillic caption on the Cancel button and "OK" on the other.
            EXPECT_EQ(dlg->BCANCEL->text(), QStringLiteral("Отмена"));
            // The expected size is 352×125 less the dialog frame's extent, scaled as the form
            // scales its design size.
            EXPECT_EQ(dlg->size(), dlg->ScaledSize(QSize(352, 125).shrunkBy(pm::TForm::FrameExtent(pm::bsDialog))));
            EXPECT_EQ(dlg->BorderIcons(), 0u);
            CloseBy(form, c.how);
        });
        // ExecMsgDlg blocks in its modal loop while the script's timer acts on the window.
        EXPECT_EQ(ExecMsgDlg(QStringLiteral("No room <b>left</b>."), QStringLiteral("Disk full"), nullptr), c.result);
        // A count of 0 shows that the step really ran, not just that the dialog closed somehow.
        EXPECT_EQ(script.pending(), 0);
    }
}

// A question set apart by a blank line above it shows so; a screen reader starts at its words.
TEST(LinkedMsgDlg, TheReaderStartsAtTheWords)
{
    linked_testing::HomeDrive home;
    ModalScript script;
    script.on(QStringLiteral("MsgDlg"), [&](pm::TForm* form) {
        auto* dlg = qobject_cast<TMsgDlg*>(form);
        ASSERT_NE(dlg, nullptr);
        // The label keeps the leading CR LF. Only its accessible name drops it.
        EXPECT_TRUE(dlg->LABEL1->text().endsWith(QStringLiteral("Delete 2 files?")));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(dlg->LABEL1);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Delete 2 files?"));
        CloseBy(form, Close::Esc);
    });
    ExecMsgDlg(QStringLiteral("\r\nDelete 2 files?"), QStringLiteral("Confirm"), nullptr);
    EXPECT_EQ(script.pending(), 0);
}

TEST(LinkedMsgDlg, GlyphIsCopiedAtItsOwnSizeAndNoneShowsNoPicture)
{
    linked_testing::HomeDrive home;
    QImage glyph(24, 16, QImage::Format_RGB32);
    glyph.fill(Qt::red);
    // The loop runs once with a 24×16 red picture and once with none.
    for (const QImage* given : {static_cast<const QImage*>(&glyph), static_cast<const QImage*>(nullptr)}) {
        ModalScript script;
        script.on(QStringLiteral("MsgDlg"), [&](pm::TForm* form) {
            auto* dlg = qobject_cast<TMsgDlg*>(form);
            if (given) {
                EXPECT_TRUE(dlg->PIMG->HasPicture());
                EXPECT_EQ(dlg->PIMG->size(), QSize(24, 16));
                // A picture moves with the form's scale about its centre.
                const QPoint centre = dlg->ScaledRect(QRect(4, 12, 24, 16)).center();
                // A tolerance of 1 allows for rounding when the scaled centre is computed.
                EXPECT_NEAR(dlg->PIMG->geometry().center().x(), centre.x(), 1);
                EXPECT_NEAR(dlg->PIMG->geometry().center().y(), centre.y(), 1);
            } else {
                EXPECT_FALSE(dlg->PIMG->HasPicture());
            }
            PressKey(form, Qt::Key_Escape);
        });
        ExecMsgDlg(QStringLiteral("Text"), QStringLiteral("Caption"), given);
        EXPECT_EQ(script.pending(), 0);
    }
    // The caller's bitmap is its own still.
    EXPECT_EQ(glyph.pixel(0, 0), QColor(Qt::red).rgb());
}

TEST(LinkedMsgDlg, ButtonsFollowTheMessageBoxColourButNotThePrompts)
{
    TMsgDlg box(nullptr);
    TPromptDlg prompt(nullptr);
    // The prompt's button colour is read before any SetColor, so it can be compared afterwards.
    const QColor promptButton = prompt.BOK->palette().color(QPalette::Button);
    pm::SetColor(&box, pm::clRed);
    pm::SetColor(&prompt, pm::clRed);
    EXPECT_EQ(box.BOK->palette().color(QPalette::Button), QColor(Qt::red));
    EXPECT_EQ(box.BCANCEL->palette().color(QPalette::Button), QColor(Qt::red));
    // The prompt's buttons keep the colour they had, although the form itself turned red.
    EXPECT_EQ(prompt.BOK->palette().color(QPalette::Button), promptButton);
    EXPECT_EQ(prompt.BCANCEL->palette().color(QPalette::Button), promptButton);
}

TEST(LinkedPromptDlg, OnlyOkHandsTheTypedTextBack)
{
    linked_testing::HomeDrive home;
    // Only Enter and OK hand back the text. OK on an empty field also gives an empty string, the
    // same result as any cancel.
    const struct {
        const char* what;
        const char* typed;
        Close how;
        const char* result;
    } cases[] = {
        {"Enter", "new folder", Close::Enter, "new folder"},
        {"OK", "x", Close::OkButton, "x"},
        {"OK on an empty field", "", Close::OkButton, ""},
        {"Cancel after typing", "typed", Close::CancelButton, ""},
        {"Esc after typing", "typed", Close::Esc, ""},
        {"frame after typing", "typed", Close::Frame, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModalScript script;
        script.on(QStringLiteral("PromptDlg"), [&](pm::TForm* form) {
            auto* dlg = qobject_cast<TPromptDlg*>(form);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("New folder"));
            EXPECT_EQ(dlg->LABEL1->text(), QStringLiteral("Name:"));
            // The prompt's height is checked as a fixed 105, not scaled.
            EXPECT_EQ(dlg->height(), 105);
            // Typing goes to the empty field at once.
            EXPECT_EQ(dlg->focusWidget(), dlg->EDRESULT);
            EXPECT_TRUE(dlg->EDRESULT->text().isEmpty());
            // The keys go to whatever has the focus, which was just checked to be EDRESULT.
            QTest::keyClicks(dlg->focusWidget(), QString::fromUtf8(c.typed));
            CloseBy(form, c.how);
        });
        EXPECT_EQ(ExecPromptDlg(QStringLiteral("Name:"), QStringLiteral("New folder")), QString::fromUtf8(c.result));
        EXPECT_EQ(script.pending(), 0);
    }
}

TEST(LinkedPromptDlg, TextsAreCutAt255Characters)
{
    linked_testing::HomeDrive home;
    // 300 characters are 45 over the limit, for the label, the title and the answer alike.
    const QString longText(300, u'p');
    ModalScript script;
    script.on(QStringLiteral("PromptDlg"), [&](pm::TForm* form) {
        auto* dlg = qobject_cast<TPromptDlg*>(form);
        EXPECT_EQ(dlg->LABEL1->text(), longText.left(255));
        EXPECT_EQ(dlg->windowTitle(), longText.left(255));
        // setText puts 300 characters in directly, so the cut at 255 must happen on the way out
        // too.
        dlg->EDRESULT->setText(QString(300, u'r'));
        PressKey(form, Qt::Key_Return);
    });
    EXPECT_EQ(ExecPromptDlg(longText, longText), QString(255, u'r'));
}

// A failed start is shown in the owner's colour with execerrors=1 in general.cfg, and not at
// all with any other value or none.
TEST(LinkedMsgDlg, FailedStartIsShownOnlyWhenTheSettingsAskForIt)
{
    linked_testing::HomeDrive home;
    QWidget owner;
    // Any distinct colour will do. The box is expected to carry exactly the owner's colour.
    pm::SetColor(&owner, pm::TColor(0x00A0B0C0));
    // Only the exact value 1 shows the box. The values 0 and 2 and no line at all give none.
    const struct {
        QStringList general;
        bool shown;
    } cases[] = {{{"execerrors=1"}, true}, {{"execerrors=0"}, false}, {{}, false}, {{"execerrors=2"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.general.join(u' ').toStdString());
        // general.cfg is rewritten for each case, so no setting carries over. The empty list
        // leaves an empty file.
        home.Config(c.general);
        ModalScript script;
        // For the quiet cases no step is queued. A box that did show would then trip the script's
        // idle limit and fail the test.
        if (c.shown) {
            script.on(QStringLiteral("MsgDlg"), [&](pm::TForm* form) {
                auto* dlg = qobject_cast<TMsgDlg*>(form);
                ASSERT_NE(dlg, nullptr);
                EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Ошибка запуска"));
                EXPECT_EQ(dlg->LABEL1->text(), QStringLiteral("Программа: C:\\apps\\calc.exe\r\nКод ошибки: 2"));
                EXPECT_EQ(pm::ColorOf(dlg), pm::ColorOf(&owner));
                CloseBy(form, Close::OkButton);
            });
        }
        // The return value tells whether the box was shown.
        EXPECT_EQ(ReportFailedStart(&owner, QStringLiteral("C:\\apps\\calc.exe"), 2, nullptr), c.shown);
        EXPECT_EQ(script.pending(), 0);
    }
}
