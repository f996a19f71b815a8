/*
 * Tests SHOWPROGRESSS, which shows a TProgressForm with the given text, paints it, waits the given
 * seconds through the installed os2 clock and removes the window before returning. A PaintCounter
 * filter on the application counts paints of the TEXT1 label. WatchingClock records, when sleep is
 * called, whether the window is visible, its text and the paint count so far. Other tests check
 * the form's layout and run a helper program, qordlgs_bare_caller, with the library's path,
 * expecting it to exit normally with code 0.
 */
#include "dialogs-library/ProgressWindow.h"

#include "dialogs-library/tests/DialogsTesting.h"

#include "platform/os/Clock.h"
#include "platform/pm/Form.h"

#include <QLabel>
#include <QProcess>

using namespace dialogs_testing;
using qordlgs::TProgressForm;

namespace {

// Counts the paints of the progress window's label.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false lets every event go on to its target; only paints of the TEXT1 label are
        // counted.
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("TEXT1"))
            ++paints;
        return false;
    }
};

// Returns null when no TProgressForm is among the top-level widgets.
TProgressForm* progressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TProgressForm*>(w))
            return form;
    return nullptr;
}

// A clock that looks at the window at the moment the wait begins.
class WatchingClock : public os2::ManualClock {
public:
    WatchingClock(PaintCounter& counter) : os2::ManualClock(QDateTime(QDate(2024, 5, 1), QTime(12, 0))), m_counter(counter) {}
    // Records the window's state before delegating the sleep, so the values show what was on
    // screen during the wait.
    void sleep(os2::ULONG ms) override
    {
        ++sleeps;
        TProgressForm* form = progressWindow();
        visible = form && form->isVisible();
        text = form ? form->TEXT1->text() : QString();
        paintedBefore = m_counter.paints;
        os2::ManualClock::sleep(ms);
    }
    int sleeps = 0;
    bool visible = false;
    QString text;
    int paintedBefore = 0;

private:
    PaintCounter& m_counter;
};

} // namespace

TEST(ProgressWindow, ShownPaintedThenWaitsThroughTheClock)
{
    // Zero and negative seconds sleep 0 ms, and INT16_MAX sleeps 32767 × 1000 = 32767000 ms. Each
    // case calls sleep exactly once, even for 0.
    struct Case {
        int16_t seconds;
        qint64 sleptMs;
    } cases[] = {{0, 0}, {20, 20000}, {-1, 0}, {INT16_MIN, 0}, {INT16_MAX, 32767000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        PaintCounter counter;
        qApp->installEventFilter(&counter);
        WatchingClock clock(counter);
        os2::ScopedClock scoped(&clock);
        const QorShortString text = qordlgs::MakeShort(QStringLiteral("Performing..."));
        // The program's timers wait until the window is gone.
        bool timerFired = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] { timerFired = true; });
        // A zero-delay timer started before the call must not fire during it, yet fires at the
        // next processEvents.
        timer.start(0);
        SHOWPROGRESSS(&text, c.seconds);
        EXPECT_FALSE(timerFired);
        QCoreApplication::processEvents();
        EXPECT_TRUE(timerFired);
        qApp->removeEventFilter(&counter);
        EXPECT_EQ(clock.sleptMilliseconds(), c.sleptMs);
        EXPECT_EQ(clock.sleeps, 1);
        EXPECT_TRUE(clock.visible);
        EXPECT_EQ(clock.text, QStringLiteral("Performing..."));
        EXPECT_GE(clock.paintedBefore, 1);
        EXPECT_EQ(progressWindow(), nullptr);
    }
}

TEST(ProgressWindow, SmallFramedWindowWithCentredText)
{
    TProgressForm form;
    EXPECT_EQ(form.BorderStyle(), pm::bsStealthSize);
    EXPECT_EQ(form.BorderIcons(), 0u);
    EXPECT_EQ(form.windowTitle(), QString());
    EXPECT_EQ(form.size(), QSize(250, 50));
    // At 250 by 50 the label's top is 50 - 8 - 20 = 22. After the client is resized to 300 by 80,
    // the label is 300 - 16 = 284 wide and 80 - 22 - 8 = 50 high.
    EXPECT_EQ(form.TEXT1->geometry(), QRect(8, 50 - 8 - 20, 234, 20));
    EXPECT_EQ(form.TEXT1->alignment(), Qt::AlignCenter);
    // The label keeps its distance to every edge.
    form.SetClientSize(300, 80);
    EXPECT_EQ(form.TEXT1->geometry(), QRect(8, 22, 284, 50));
}

TEST(ProgressWindow, ProgramWithoutApplicationGetsTheLibrarysOwn)
{
    const QString dir = QCoreApplication::applicationDirPath();
    QProcess caller;
    // The helper gets the library's path, one folder above this test's binary. It must finish
    // within 60 seconds.
    caller.start(dir + QStringLiteral("/qordlgs_bare_caller"), {dir + QStringLiteral("/../libqordlgs.so")});
    ASSERT_TRUE(caller.waitForFinished(60000));
    EXPECT_EQ(caller.exitStatus(), QProcess::NormalExit) << caller.readAllStandardError().toStdString();
    EXPECT_EQ(caller.exitCode(), 0) << caller.readAllStandardError().toStdString();
}
