// The logo window's text, painting and end (by the mouse or a key), and the program without a
// display.
#include "small-programs/qorlogo/LogoWindow.h"

#include "platform/os/CommandLine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace qorlogo;

namespace {

// A command line as the program gets it: its name, then the arguments.
struct CommandLine {
    // The program name comes first, so an empty list still gives argc 1, as the program sees it
    // when started without arguments.
    explicit CommandLine(const QStringList& arguments)
    {
        for (const QString& a : QStringList{QStringLiteral("qorlogo")} + arguments)
            store.push_back(a.toLocal8Bit());
        // The pointers are taken only once store is complete, and they point into its byte arrays,
        // so store must stay unchanged while argv is used.
        for (QByteArray& s : store)
            argv.push_back(s.data());
        argc = int(store.size());
        // The closing nullptr follows the C convention for argv and is not counted in argc.
        argv.push_back(nullptr);
    }
    std::vector<QByteArray> store;
    std::vector<char*> argv;
    int argc = 0;
};

// Counts a pixel as text only when it is clearly blue, with little red or green. White
// (255,255,255) fails the red test, so the border and the background never count.
bool isTextBlue(QRgb p)
{
    return qBlue(p) > 160 && qRed(p) < 90 && qGreen(p) < 90;
}

} // namespace

// The parameters go through os2::SplitArguments, as the desktop's starter would split them. An
// empty line and an empty quoted argument both give no text to show, so "Hallo" is shown. Quotes
// around a phrase keep it as one argument.
TEST(LogoWindow, ShowsItsArgumentOrHallo)
{
    struct Case {
        const char* parameters; // as the desktop passes them to the starter
        const char* shown;
    } cases[] = {
        {"", "Hallo"},
        {"\"\"", "Hallo"},
        {"\"Welcome to the desktop, Ann\"", "Welcome to the desktop, Ann"},
        {"\"Добро пожаловать!\"", "Добро пожаловать!"},
        {"Welcome", "Welcome"},
    };
    for (const Case& c : cases) {
        CommandLine line(os2::SplitArguments(QString::fromUtf8(c.parameters)));
        TLogoApp app(line.argc, line.argv.data());
        EXPECT_EQ(app.LogoWindow()->Text(), QString::fromUtf8(c.shown)) << c.parameters;
    }
}

TEST(LogoWindow, PaintsTheTextInBlueAtTheBottomInsideAWhiteBorder)
{
    CommandLine line({QStringLiteral("Welcome")});
    TLogoApp app(line.argc, line.argv.data());
    const HWND frame = app.LogoWindow()->Frame();
    // Waits until the window is exposed, so that the grab shows painted pixels and not an empty
    // surface.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    const QImage shot = frame->screen()->grabWindow(frame->winId()).toImage();
    // 400x280 is the size the place test expects on an 800x600 screen.
    ASSERT_EQ(shot.size(), QSize(400, 280));

    // All four corner pixels must be pure white, which is the border.
    for (QPoint corner : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 279), QPoint(399, 279)})
        EXPECT_EQ(shot.pixel(corner), qRgb(255, 255, 255)) << corner.x() << "," << corner.y();
    int blueAbove = 0;
    int blueBelow = 0;
    // The outermost rows and columns are skipped. Rows from 240 down are the bottom 40 of the 280,
    // where all the blue must lie: none above, and more than 20 pixels below.
    for (int y = 1; y < 279; ++y) {
        for (int x = 1; x < 399; ++x) {
            if (isTextBlue(shot.pixel(x, y)))
                ++(y < 240 ? blueAbove : blueBelow);
        }
    }
    EXPECT_EQ(blueAbove, 0);
    EXPECT_GT(blueBelow, 20);
}

TEST(LogoWindow, EndsWhenTheLeftButtonIsReleasedOverIt)
{
    CommandLine line({});
    TLogoApp app(line.argc, line.argv.data());
    const HWND frame = app.LogoWindow()->Frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

    bool shownAfterRightButton = false;
    bool leftButtonReleased = false;
    // Mouse events can reach the window only while app.Run's event loop runs, so the clicks are
    // sent from timers started before it. The right click must leave the window shown 50 ms later;
    // only the left click may end it.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(frame, Qt::RightButton, {}, QPoint(100, 100));
        // Still running: the next timer fires only while the loop runs.
        QTimer::singleShot(50, [&] {
            shownAfterRightButton = frame->isVisible();
            leftButtonReleased = true;
            QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(100, 100));
        });
    });
    // After 10 s the guard ends the loop with 99, so a window that never ends fails the check on
    // Run's result instead of hanging the test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);

    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(shownAfterRightButton);
    EXPECT_TRUE(leftButtonReleased);
}

// Should the window have the keyboard after all, any key ends it as the left button does.
TEST(LogoWindow, EndsOnAnyKeyPressedInIt)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {Qt::Key_Escape, {}},
        {Qt::Key_Return, {}},
        {Qt::Key_Space, {}},
        {Qt::Key_Q, {}},
        {Qt::Key_F4, Qt::AltModifier},
        {Qt::Key_Shift, Qt::ShiftModifier},
    };
    // Each key gets a new TLogoApp, because each key press ends the event loop of its own app.
    for (const auto& c : cases) {
        // Names the key in any failure, for example as "Alt+F4".
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        CommandLine line({});
        TLogoApp app(line.argc, line.argv.data());
        const HWND frame = app.LogoWindow()->Frame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        QTimer::singleShot(0, [&] { QTest::keyClick(frame, c.key, c.modifiers); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        EXPECT_EQ(app.Run(), 0);
    }
}

TEST(LogoWindow, EndsWith254WithoutADisplay)
{
    // Covers both cases: DISPLAY missing, and DISPLAY set to "".
    for (const char* display : {static_cast<const char*>(nullptr), ""}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Forcing xcb and dropping WAYLAND_DISPLAY keeps Qt from falling back to a Wayland
        // display, so the only display left is the one DISPLAY names.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display)
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        else
            env.remove(QStringLiteral("DISPLAY"));
        QProcess program;
        program.setProcessEnvironment(env);
        // The program lies one folder above the test's own binary.
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../qorlogo"),
                      {QStringLiteral("Hallo")});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        // On failure, the program's standard error is shown beside its exit code.
        EXPECT_EQ(program.exitCode(), 254) << program.readAllStandardError().toStdString();
    }
}
