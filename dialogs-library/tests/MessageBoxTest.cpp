/*
 * Tests the library's message boxes QORMESSAGEBOX and QORMESSAGEBOXOK. runBox turns the text and
 * the caption into QorShortString values and calls the export inside WhileModal. It hands the open
 * TMsgForm to a test body, which closes it, often through act, which maps each Action to a key
 * press, a button click or a frame close. Each test runs on a fresh TempDrive, so the button
 * captions come either from built-in texts or from language files the test writes there. The tests
 * cover the result for each way of closing, the captions, text wrapping, names made of raw bytes,
 * the icon box and null texts.
 */
#include "dialogs-library/LibraryMessageBoxes.h"

#include "dialogs-library/Components.h"
#include "dialogs-library/tests/DialogsTesting.h"

#include "platform/os/HostNames.h"
#include "platform/pm/IconHandles.h"
#include "dialogs-library/Qordlgs.h"
#include "platform/pm/SysColors.h"
#include "platform/testing/TempDrive.h"

#include <QFile>

#include <QLabel>
#include <QPushButton>

using namespace dialogs_testing;
using qordlgs::TMsgForm;

namespace {

// One value for each way of closing a box that the results table compares.
enum class Action { Enter, Esc, ClickOk, ClickCancel, Frame };

void act(TMsgForm* form, Action action)
{
    switch (action) {
    case Action::Enter: PressKey(form, Qt::Key_Return); break;
    case Action::Esc: PressKey(form, Qt::Key_Escape); break;
    case Action::ClickOk: Click(form->bOK); break;
    case Action::ClickCancel: Click(form->bCancel); break;
    case Action::Frame: CloseByFrame(form); break;
    }
}

// Shows QORMESSAGEBOX when withCancel is true and QORMESSAGEBOXOK otherwise, with the caption
// "Caption" and the given text and icon handle. It returns the export's result.
uint16_t runBox(bool withCancel, const std::function<void(TMsgForm*)>& body, const QString& text = QStringLiteral("Text"),
                uint32_t icon = 0)
{
    const QorShortString t = qordlgs::MakeShort(text);
    const QorShortString c = qordlgs::MakeShort(QStringLiteral("Caption"));
    return WhileModal<uint16_t>([&] { return withCancel ? QORMESSAGEBOX(&t, &c, icon) : QORMESSAGEBOXOK(&t, &c, icon); },
                                [&](pm::TForm* modal) {
                                    // ASSERT_NE only leaves this lambda, so `body` never gets a
                                    // null form. While the box is open, the global MsgForm must be
                                    // this same form.
                                    auto* form = qobject_cast<TMsgForm*>(modal);
                                    ASSERT_NE(form, nullptr);
                                    EXPECT_EQ(form, qordlgs::MsgForm);
                                    body(form);
                                });
}

} // namespace

TEST(LibraryMessageBox, ResultsOfEveryWayToClose)
{
    qor::testing::TempDrive drive;
    struct Case {
        bool withCancel;
        Action action;
        uint16_t expected;
    } cases[] = {
        // One OK button, which is default and cancel button: always 0.
        {false, Action::Enter, 0},
        {false, Action::Esc, 0},
        {false, Action::ClickCancel, 0},
        {false, Action::Frame, 0},
        // OK and Cancel: Cancel is the default, only OK answers yes.
        {true, Action::Enter, 1},
        {true, Action::Esc, 1},
        {true, Action::ClickCancel, 1},
        {true, Action::Frame, 1},
        {true, Action::ClickOk, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "withCancel " << c.withCancel << " action " << int(c.action));
        // Each case runs a fresh box. Afterwards no MsgForm window and no global pointer may
        // remain, or the next case would meet the old box.
        EXPECT_EQ(runBox(c.withCancel, [&](TMsgForm* form) { act(form, c.action); }), c.expected);
        EXPECT_EQ(WindowsNamed(QStringLiteral("MsgForm")), 0);
        EXPECT_EQ(qordlgs::MsgForm, nullptr);
    }
}

TEST(LibraryMessageBox, BuiltInAndTranslatedCaptions)
{
    qor::testing::TempDrive drive;
    runBox(false, [](TMsgForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Caption"));
        EXPECT_EQ(form->MsgLab->text(), QStringLiteral("Text"));
        EXPECT_TRUE(form->bCancel->isVisible());
        // The OK-only box shows its single button through bCancel, labelled "OK", and hides bOK.
        // This is why Enter, Esc and the frame all give 0 in the results table.
        EXPECT_EQ(form->bCancel->text(), QStringLiteral("OK"));
        EXPECT_FALSE(form->bOK->isVisible());
        EXPECT_EQ(form->BorderStyle(), pm::bsStealthDlg);
        EXPECT_EQ(form->size(), form->ScaledSize(QSize(342, 99)));
        Click(form->bCancel);
    });
    runBox(true, [](TMsgForm* form) {
        EXPECT_EQ(form->bOK->text(), QStringLiteral("OK"));
        EXPECT_EQ(form->bCancel->text(), QStringLiteral("Отмена"));
        EXPECT_TRUE(form->bOK->isVisible());
        // OK stands left of Cancel.
        EXPECT_LT(form->bOK->x(), form->bCancel->x());
        // The focus starts on Cancel, which is why Enter gives 1 when both buttons are present.
        EXPECT_EQ(form->focusWidget(), form->bCancel);
        Click(form->bCancel);
    });

    // No general.cfg is written here, yet this file alone replaces both captions. Its lines are
    // key=value pairs with CRLF endings.
    drive.write(QStringLiteral("qor/Languages/en_en.nls"), "dlgOkButton=Ладно\r\ndlgCancelButton=Нет\r\n");
    runBox(true, [](TMsgForm* form) {
        EXPECT_EQ(form->bOK->text(), QStringLiteral("Ладно"));
        EXPECT_EQ(form->bCancel->text(), QStringLiteral("Нет"));
        Click(form->bCancel);
    });
}

// With the shipped language files the buttons speak the language general.cfg names; the
// title is the caller's.
TEST(LibraryMessageBox, ButtonsSpeakTheUsersLanguage)
{
    qor::testing::TempDrive drive;
    // Copies the language files shipped in the source tree onto the temporary drive, under
    // qor/Languages where the boxes read them.
    for (const char* file : {"en_en.nls", "ru_ru.nls"}) {
        QFile shipped(qor::testing::sourceDir() + QStringLiteral("/home/Languages/") + QLatin1String(file));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        drive.write(QStringLiteral("qor/Languages/") + QLatin1String(file), shipped.readAll());
    }
    const struct {
        const char* language;
        const char* ok;
        const char* cancel;
    } cases[] = {{"en_en", "OK", "Cancel"}, {"ru_ru", "OK", "Отмена"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // This file is rewritten each round, so its language= line picks which copied file
        // supplies the button texts.
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), QByteArray("language=") + c.language + "\r\n");
        runBox(true, [&](TMsgForm* form) {
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Caption"));
            EXPECT_EQ(form->bOK->text(), QString::fromUtf8(c.ok));
            EXPECT_EQ(form->bCancel->text(), QString::fromUtf8(c.cancel));
            Click(form->bCancel);
        });
        // The OK-only box shows the language's OK word on its one button, bCancel.
        runBox(false, [&](TMsgForm* form) {
            EXPECT_EQ(form->bCancel->text(), QString::fromUtf8(c.ok));
            Click(form->bCancel);
        });
    }
}

TEST(LibraryMessageBox, LongTextIsWrappedInsideTheFixedLabel)
{
    qor::testing::TempDrive drive;
    // 255 ASCII characters, which is 255 bytes.
    const QString text(255, u'w');
    runBox(true, [&](TMsgForm* form) {
        // A 255-byte text arrives whole; the box does not grow for it.
        EXPECT_EQ(form->MsgLab->text(), text);
        EXPECT_TRUE(form->MsgLab->wordWrap());
        // In unscaled units the label starts at y 99 - 38 - 51 = 10 and ends at 61, which leaves
        // 38 below it in the 99-high form. A long text wraps within this fixed 276 by 51
        // rectangle.
        EXPECT_EQ(form->MsgLab->geometry(), form->ScaledRect(QRect(56, 99 - 38 - 51, 276, 51)));
        EXPECT_EQ(form->size(), form->ScaledSize(QSize(342, 99)));
        PressKey(form, Qt::Key_Escape);
    }, text);
}

// A name in the text whose bytes are not UTF-8 shows them as names are shown.
TEST(LibraryMessageBox, NamesInTheTextShowTheirBytes)
{
    qor::testing::TempDrive drive;
    runBox(false, [&](TMsgForm* form) {
        // The input has the single byte 0xFF after "bad". The label shows it as the four
        // characters \xFF.
        EXPECT_EQ(form->MsgLab->text(), QStringLiteral("Not found: C:\\bad\\xFF.txt"));
        PressKey(form, Qt::Key_Escape);
    }, QStringLiteral("Not found: ") + os2::HostNameFromBytes("C:\\bad\xff.txt"));
}

// A valid handle draws its 32 by 32 image. Handle 0 and an unknown handle (icon + 1000) leave the
// 40 by 40 box in the dialog window colour.
TEST(LibraryMessageBox, IconIsDrawnAtTheLowerLeftCornerOfItsBox)
{
    qor::testing::TempDrive drive;
    QPixmap red(32, 32);
    red.fill(Qt::red);
    const pm::HPOINTER icon = pm::LoadIconHandle(QIcon(red));
    const QColor formColour = pm::ToQColor(pm::clDlgWindow);
    struct Case {
        uint32_t icon;
        QColor lowerLeft;
    } cases[] = {{icon, Qt::red}, {0, formColour}, {icon + 1000, formColour}};
    for (const Case& c : cases) {
        runBox(true, [&](TMsgForm* form) {
            const QImage image = form->pBox->grab().toImage();
            ASSERT_EQ(image.size(), QSize(40, 40));
            // (1,38) and (30,9) lie inside a 32 by 32 square in the lower-left corner, x 0 to 31
            // and y 8 to 39. (38,2) lies outside it and must show the form colour in every case.
            EXPECT_EQ(image.pixelColor(1, 38), c.lowerLeft);
            EXPECT_EQ(image.pixelColor(30, 9), c.lowerLeft);
            EXPECT_EQ(image.pixelColor(38, 2), formColour);
            Click(form->bCancel);
        }, QStringLiteral("Text"), c.icon);
    }
    // The box neither copies nor frees the handle.
    EXPECT_TRUE(pm::IsIconHandle(icon));
    // The box leaves the handle alone, so the test frees it itself.
    pm::WinFreeFileIcon(icon);
}

// Null text and caption pointers give an empty title and an empty label, and clicking OK still
// returns 0.
TEST(LibraryMessageBox, NullTextsCountAsEmpty)
{
    qor::testing::TempDrive drive;
    const uint16_t result = WhileModal<uint16_t>([] { return QORMESSAGEBOX(nullptr, nullptr, 0); },
                                                 [](pm::TForm* modal) {
                                                     auto* form = static_cast<TMsgForm*>(modal);
                                                     EXPECT_EQ(form->windowTitle(), QString());
                                                     EXPECT_EQ(form->MsgLab->text(), QString());
                                                     Click(form->bOK);
                                                 });
    EXPECT_EQ(result, 0);
}
