#include "platform/pm/AfterFirstPaint.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using pm::TAfterFirstPaint;
using qor::testing::kWaitLimitMs;

namespace {

// A window that counts its paints, and the paints it had when the work ran.
class TCountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return QWidget::event(e);
    }
};

struct Work {
    int runs = 0;
    int paintsThen = -1;
};

} // namespace

// The work runs once, in a turn after the first paint has been handled, never during it;
// later paints run it no more.
TEST(AfterFirstPaint, RunsOnceAfterTheFirstPaint)
{
    TCountingWindow window;
    Work work;
    auto* after = new TAfterFirstPaint(&window, [&] {
        ++work.runs;
        work.paintsThen = window.paints;
    });
    after->Start();
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return work.runs > 0; }, kWaitLimitMs)) << "waited for the work after the first paint";
    EXPECT_GE(work.paintsThen, 1);
    EXPECT_FALSE(after->Pending());
    window.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(work.runs, 1);
}

// A paint before the start (under a modal dialog, say) does not count; the next one does.
TEST(AfterFirstPaint, APaintBeforeTheStartDoesNotCount)
{
    TCountingWindow window;
    Work work;
    auto* after = new TAfterFirstPaint(&window, [&] { work.runs++; });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints > 0; }, kWaitLimitMs)) << "waited for the window's paint";
    QCoreApplication::processEvents();
    EXPECT_EQ(work.runs, 0);
    after->Start();
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return work.runs == 1; }, kWaitLimitMs)) << "waited for the work after the next paint";
}

// A window never painted (hidden, minimised) has the work run at the limit all the same.
TEST(AfterFirstPaint, AWindowNeverPaintedRunsItAtTheLimit)
{
    QWidget window;
    Work work;
    (new TAfterFirstPaint(&window, [&] { work.runs++; }))->Start(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return work.runs == 1; }, kWaitLimitMs)) << "waited for the limit";
    EXPECT_FALSE(window.isVisible());
}

// What needs the work first runs it now, once; queued, it runs in the next turn; cancelled,
// it never runs, painted or not.
TEST(AfterFirstPaint, RunNowQueueAndCancel)
{
    TCountingWindow window;
    Work now;
    TAfterFirstPaint first(&window, [&] { now.runs++; });
    first.Start(10);
    first.RunNow();
    EXPECT_EQ(now.runs, 1);
    first.RunNow();
    first.Queue();

    Work queued;
    TAfterFirstPaint second(&window, [&] { queued.runs++; });
    second.Start();
    second.Queue();
    EXPECT_EQ(queued.runs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queued.runs == 1; }, kWaitLimitMs)) << "waited for the queued work";

    // Cancelled, with a paint, a queued turn and a limit to come; a limit set after its own
    // has passed when another work, never painted, has run at it.
    QWidget hidden;
    Work cancelled;
    Work later;
    TAfterFirstPaint third(&window, [&] { cancelled.runs++; });
    TAfterFirstPaint fourth(&hidden, [&] { later.runs++; });
    third.Start(10);
    fourth.Start(10);
    third.Queue();
    third.Cancel();
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints > 0 && later.runs == 1; }, kWaitLimitMs)) << "waited for a paint and the limit";
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelled.runs, 0);
    EXPECT_EQ(now.runs, 1);
}

// On a real X server the work runs once the first frame is in the window on the server, also
// when a picture of the window (grab) was painted before the window was shown.
TEST(AfterFirstPaint, RunsOnceTheFrameIsOnTheServer)
{
    qor::testing::PrivateXServer server;
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::ExpectProbePassed(server.RunProbe(QStringLiteral("qor_pm_first_frame_probe")),
                                    {"work after the first frame", "a picture painted first is no frame"});
}
