#include "platform/pm/Form.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/TitleBar.h"
#include "platform/testing/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace pm;

namespace {

// Runs `act` on the modal window once it is up, while `run` is blocked in its modal loop.
template <typename R>
R whileModal(std::function<R()> run, std::function<void(QWidget* modal)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
    return run();
}

// The library's box of one visible button that is both default and cancel button, with
// a second, hidden one (as the message form is built).
struct OneButtonForm {
    OneButtonForm()
    {
        form.SetClientSize(342, 99);
        ok = new QPushButton(QStringLiteral("OK"), &form);
        cancel = new QPushButton(QStringLiteral("Cancel"), &form);
        SetWindowPos(cancel, 252, 10, 80, 26);
        SetWindowPos(ok, 167, 10, 80, 26);
        edit = new QLineEdit(&form);
        SetWindowPos(edit, 10, 50, 200, 24);
        form.SetButtonModalResult(ok, cmOk);
        form.SetButtonModalResult(cancel, cmCancel);
        form.SetDefaultButton(cancel);
        form.SetCancelButton(cancel);
        ok->hide();
        form.SetBorderStyle(bsStealthDlg);
    }
    TForm form;
    QPushButton* ok;
    QPushButton* cancel;
    QLineEdit* edit;
};

int runWithKey(TForm& form, QWidget* focus, Qt::Key key)
{
    return whileModal<int>([&] { return form.ShowModal(); }, [focus, key](QWidget*) {
        focus->setFocus();
        QTest::keyClick(focus, key);
    });
}

} // namespace

TEST(Form, EnterAndEscOnOneButtonThatIsBoth)
{
    OneButtonForm f;
    EXPECT_EQ(runWithKey(f.form, f.edit, Qt::Key_Return), cmCancel);
    EXPECT_EQ(runWithKey(f.form, f.edit, Qt::Key_Escape), cmCancel);
    EXPECT_FALSE(f.form.isVisible());
}

TEST(Form, DefaultAndCancelButtonsSetApart)
{
    OneButtonForm f;
    f.ok->show();
    f.form.SetDefaultButton(f.ok);
    EXPECT_EQ(runWithKey(f.form, f.edit, Qt::Key_Return), cmOk);
    EXPECT_EQ(runWithKey(f.form, f.edit, Qt::Key_Escape), cmCancel);
    EXPECT_EQ(whileModal<int>([&] { return f.form.ShowModal(); }, [&](QWidget*) { QTest::mouseClick(f.ok, Qt::LeftButton); }),
              cmOk);
    // Without a cancel button Esc does nothing; closing the window answers cmCancel.
    f.form.SetCancelButton(nullptr);
    EXPECT_EQ(whileModal<int>([&] { return f.form.ShowModal(); },
                              [&](QWidget* modal) {
                                  QTest::keyClick(f.edit, Qt::Key_Escape);
                                  EXPECT_TRUE(modal->isVisible());
                                  modal->close();
                              }),
              cmCancel);
    // The button's own handlers stay when its modal result changes.
    int clicks = 0;
    QObject::connect(f.ok, &QPushButton::clicked, &f.form, [&] { ++clicks; });
    f.form.SetButtonModalResult(f.ok, cmClose);
    EXPECT_EQ(whileModal<int>([&] { return f.form.ShowModal(); }, [&](QWidget*) { f.ok->click(); }), cmClose);
    EXPECT_EQ(clicks, 1);
    f.form.SetModalResult(cmClose); // outside a modal run only stored
    EXPECT_EQ(f.form.ModalResult(), cmClose);
    EXPECT_EQ(whileModal<int>([&] { return f.form.ShowModal(); }, [&](QWidget*) { f.form.SetModalResult(cmClose); }),
              cmClose);
}

TEST(Form, ShownAgainKeepsItsFields)
{
    OneButtonForm f;
    whileModal<int>([&] { return f.form.ShowModal(); }, [&](QWidget*) {
        f.edit->setFocus();
        QTest::keyClicks(f.edit, QStringLiteral("kept"));
        QTest::keyClick(f.edit, Qt::Key_Escape);
    });
    EXPECT_EQ(whileModal<int>([&] { return f.form.ShowModal(); },
                              [&](QWidget*) {
                                  EXPECT_EQ(f.edit->text(), QStringLiteral("kept"));
                                  QTest::keyClick(f.edit, Qt::Key_Return);
                              }),
              cmCancel);
    EXPECT_EQ(f.edit->text(), QStringLiteral("kept"));
}

TEST(Form, BorderStylesSizesAndWindowList)
{
    TForm form;
    struct Case {
        int style;
        bool windowList;
        QMargins frame;
    };
    const Case cases[] = {
        {bsSizeable, true, {4, 22, 4, 4}},
        {bsDialog, true, {4, 22, 4, 4}},
        {bsStealth, false, {0, 0, 0, 0}},
        {bsStealthSize, false, {4, 4, 4, 4}},
        {bsStealthDlg, false, {4, 22, 4, 4}},
        {bsNone, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        form.SetBorderStyle(c.style);
        EXPECT_EQ(form.ShowsInWindowList(), c.windowList) << c.style;
        EXPECT_EQ(TForm::FrameExtent(c.style), c.frame) << c.style;
    }
    EXPECT_EQ(int(bsStealth), 2);
    EXPECT_EQ(int(bsStealthSize), 3);
    EXPECT_EQ(int(bsStealthDlg), 4);
    form.SetBorderStyle(bsStealthDlg);
    form.SetOuterSize(350, 125);
    EXPECT_EQ(form.size(), QSize(342, 99));
    EXPECT_EQ(form.OuterSize(), QSize(350, 125));
    // Out of the window list through the window manager's task-list state, never as a
    // tool window (which Qt ties to a hidden window).
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowTitleHint);
    form.SetBorderStyle(bsStealth);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
}

TEST(MessageBox, ButtonsAnswersAndCaptions)
{
    auto ask = [](TMsgDlgType kind, TMsgDlgButtons buttons, std::function<void(QWidget*)> act) {
        return whileModal<TMsgDlgBtn>([=] { return MessageBox(QStringLiteral("Replace this string?"), kind, buttons); },
                                      act);
    };
    EXPECT_EQ(ask(mtInformation, mbYesNoCancel, [](QWidget* box) {
                  EXPECT_EQ(box->windowTitle(), QStringLiteral("Information"));
                  QTest::keyClick(box, Qt::Key_Return);
              }),
              mbYes);
    EXPECT_EQ(ask(mtWarning, mbYesNoCancel, [](QWidget* box) {
                  EXPECT_EQ(box->windowTitle(), QStringLiteral("Warning"));
                  QTest::keyClick(box, Qt::Key_Escape);
              }),
              mbCancel);
    EXPECT_EQ(ask(mtError, mbOkButton, [](QWidget* box) {
                  EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
                  auto* ok = box->findChild<QPushButton*>(QStringLiteral("Button2"));
                  ASSERT_NE(ok, nullptr);
                  EXPECT_EQ(ok->text(), QStringLiteral("&Ok"));
                  QTest::keyClick(box, Qt::Key_Escape); // closed another way: Cancel
              }),
              mbCancel);
    EXPECT_EQ(ask(mtWarning, mbYesNoCancel, [](QWidget* box) {
                  QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
              }),
              mbNo);
    whileModal<int>([] { ShowMessage(QStringLiteral("QOR \"Languages\" folder not found!")); return 0; },
                    [](QWidget* box) {
                        EXPECT_EQ(box->windowTitle(), ProgramFileName());
                        EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("MessageText"))->text(),
                                  QStringLiteral("QOR \"Languages\" folder not found!"));
                        QTest::keyClick(box, Qt::Key_Return);
                    });
    EXPECT_EQ(ProgramFileName(), QStringLiteral("qor_pm_tests"));
}

TEST(MenuCaptions, MnemonicsAndShortcutColumn)
{
    struct Case {
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {"~File", "&File"},
        {"Open...\\tCtrl+O", "Open...\tCtrl+O"},
        {"~Copy\\tCtrl+Ins", "&Copy\tCtrl+Ins"},
        {"Save & exit", "Save && exit"},
        {"~~Tilde", "~Tilde"},
        {"\"Кейс\"", "\"Кейс\""},
    };
    QAction item(nullptr);
    for (const Case& c : cases) {
        SetMenuCaption(&item, QString::fromUtf8(c.caption));
        EXPECT_EQ(item.text(), QString::fromUtf8(c.text)) << c.caption;
    }
    EXPECT_EQ(MnemonicText(QStringLiteral("~Ok")), QStringLiteral("&Ok"));
}

TEST(Form, KeyHookThatOpensAModalFormRunsOncePerKey)
{
    OneButtonForm main;
    TForm second; // created once and shown again, as the suite's forms are
    second.SetClientSize(100, 50);
    int hooked = 0;
    main.form.OnTranslateShortCut = [&](TForm*, TKeyCode& code, bool down) {
        if (code != kbF7 || !down)
            return;
        ++hooked;
        QTimer::singleShot(0, [&] { second.SetModalResult(cmCancel); });
        second.ShowModal();
        // The focus comes back to the field, as the window system gives it back.
        main.form.activateWindow();
        main.edit->setFocus();
    };
    whileModal<int>([&] { return main.form.ShowModal(); }, [&](QWidget*) {
        for (int i = 0; i < 2; ++i) {
            main.form.activateWindow();
            main.edit->setFocus();
            QTest::keyClick(main.edit, Qt::Key_F7);
        }
        main.form.SetModalResult(cmOk);
    });
    EXPECT_EQ(hooked, 2);
}

// The title bar holds the title in the application's font a third larger and bold, beside the
// frame's picture and a square for each button. Measured at the application's size and
// scaled, each part comes within a pixel of measuring that font itself.
TEST(TitleBar, WidthIsTheTitleInTheLargerBoldFont)
{
    QFont title = QApplication::font();
    title.setPointSizeF(title.pointSizeF() * 4 / 3);
    title.setBold(true);
    const QFontMetrics fm(title);
    const Qt::WindowFlags titled = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    const struct {
        const char* title;
        Qt::WindowFlags flags;
        int squares;
    } cases[] = {
        {"A", titled, 1},
        {"A title of some length", titled | Qt::WindowCloseButtonHint, 2},
        {"Англо-Русский словарь КОР \"Mereth\"", titled | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint, 3},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
         titled | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint, 4},
        // Characters the title's face lacks are drawn from another face.
        {"Mereth \u6F22\u5B57 \u2603", titled | Qt::WindowCloseButtonHint, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QWidget window(nullptr, c.flags);
        window.setWindowTitle(QString::fromUtf8(c.title));
        const int expected = fm.horizontalAdvance(window.windowTitle()) + c.squares * (fm.height() + 6) + 2 * fm.averageCharWidth();
        // The title's advance, the average character twice, the height once a square.
        EXPECT_NEAR(TitleBarWidth(&window), expected, 3 + c.squares);
    }
}

// An application font without a bold face of its own is drawn bold by widening each glyph:
// the title is measured as drawn.
TEST(TitleBar, AFontWithoutABoldFaceIsMeasuredAsDrawnBold)
{
    const QFont font = QApplication::font();
    QFont regularOnly(QStringLiteral("DejaVu Math TeX Gyre"));
    regularOnly.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : 9);
    QApplication::setFont(regularOnly);
    QFont title = regularOnly;
    title.setPointSizeF(regularOnly.pointSizeF() * 4 / 3);
    title.setBold(true);
    const QFontMetrics fm(title);
    QWidget window(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    window.setWindowTitle(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW made bold as it is drawn"));
    const int expected = fm.horizontalAdvance(window.windowTitle()) + fm.height() + 6 + 2 * fm.averageCharWidth();
    const int width = TitleBarWidth(&window);
    QApplication::setFont(font);
    EXPECT_NEAR(width, expected, 4);
}

// The title bar's measure follows the application's font, also after it has been taken once.
TEST(TitleBar, WidthFollowsTheApplicationFont)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("A title of some length"));
    const QFont font = QApplication::font();
    const int width = TitleBarWidth(&window);
    EXPECT_GT(width, 0);
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 2 : 20);
    QApplication::setFont(larger);
    const int largerWidth = TitleBarWidth(&window);
    QApplication::setFont(font);
    EXPECT_GT(largerWidth, width);
    EXPECT_EQ(TitleBarWidth(&window), width);

    window.setWindowTitle(QString());
    EXPECT_EQ(TitleBarWidth(&window), 0);
    window.setWindowTitle(QStringLiteral("Titled"));
    window.setWindowFlags(Qt::FramelessWindowHint);
    EXPECT_EQ(TitleBarWidth(&window), 0);
}

// The title bar's measure is made for the window's screen: a window on a screen of twice the
// dots per inch needs a title bar about twice as wide, also when one on the other screen was
// measured just before, and that one's measure stays. In a process of its own, started with
// two such screens.
TEST(TitleBar, WidthFollowsTheResolutionOfTheWindowsScreen)
{
    // In the process's runtime folder: the child, which ends without its destructors, runs
    // these lines again, and its folder goes with the parent's.
    QTemporaryDir folder(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/screens-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString configuration = folder.filePath(QStringLiteral("screens.json"));
    {
        const auto screen = [](const char* name, int x, int dpi) {
            return QJsonObject{{QStringLiteral("name"), QLatin1String(name)},
                               {QStringLiteral("x"), x},
                               {QStringLiteral("y"), 0},
                               {QStringLiteral("width"), 800},
                               {QStringLiteral("height"), 600},
                               {QStringLiteral("logicalDpi"), dpi},
                               {QStringLiteral("logicalBaseDpi"), dpi},
                               {QStringLiteral("dpr"), 1}};
        };
        QFile file(configuration);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"),
                                              QJsonArray{screen("Normal", 0, 96), screen("Fine", 800, 192)}}})
                       .toJson());
    }
    const qor::testing::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QScreen* normalScreen = nullptr;
            QScreen* fineScreen = nullptr;
            for (QScreen* screen : QGuiApplication::screens())
                (screen->name() == u"Fine" ? fineScreen : normalScreen) = screen;
            if (!normalScreen || !fineScreen || fineScreen->logicalDotsPerInchY() != 192)
                std::_Exit(2);
            QWidget normal;
            QWidget fine;
            for (QWidget* window : {&normal, &fine})
                window->setWindowTitle(QStringLiteral("A title of some length"));
            normal.setScreen(normalScreen);
            fine.setScreen(fineScreen);
            const int before = TitleBarWidth(&normal);
            const int finer = TitleBarWidth(&fine);
            std::_Exit(finer > before * 3 / 2 && TitleBarWidth(&normal) == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
