#include "platform/pm/SessionEnd.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TestEnvironment.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// A main window whose close query answers as told and counts how often it was asked.
class QueryWindow : public QWidget {
public:
    bool agrees = false;
    int queries = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++queries;
        event->setAccepted(agrees);
    }
};

std::atomic<int> earlierHandlerCalls{0};
extern "C" void earlierHandler(int)
{
    ++earlierHandlerCalls;
}

} // namespace

// The session's end (SIGTERM, SIGHUP), Ctrl+C in the program's terminal (SIGINT) and SIGQUIT.
TEST(SessionEnd, EachEndingSignalRunsTheCloseQueryOfTheMainWindow)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        QueryWindow window;
        window.show();
        pm::CloseOnSessionEnd closeOnSessionEnd(&window);
        ASSERT_TRUE(closeOnSessionEnd.isActive());
        EXPECT_FALSE(closeOnSessionEnd.received());

        ASSERT_EQ(kill(getpid(), signal), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.queries == 1; }, 5000)) << signal;
        EXPECT_TRUE(window.isVisible()) << "the query refused: the window stays";
        EXPECT_TRUE(closeOnSessionEnd.received()) << "a program that stays knows the session is ending";

        window.agrees = true;
        ASSERT_EQ(kill(getpid(), signal), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.queries == 2; }, 5000)) << signal;
        EXPECT_FALSE(window.isVisible()) << signal;
    }
}

// Work that keeps the event loop busy (a long load) learns of the session's end as the
// signal comes; the close waits for the event loop.
TEST(SessionEnd, KnownAsTheSignalComes)
{
    QueryWindow window;
    pm::CloseOnSessionEnd closeOnSessionEnd(&window);
    EXPECT_FALSE(pm::SessionEnding());
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(pm::SessionEnding());
    EXPECT_EQ(window.queries, 0);
}

TEST(SessionEnd, TheProgramEndsWhenTheWindowAgrees)
{
    QueryWindow window;
    window.agrees = true;
    window.show();
    pm::CloseOnSessionEnd closeOnSessionEnd(&window);
    QTimer::singleShot(0, [] { kill(getpid(), SIGTERM); });
    // Only a close that ends the event loop returns 0; the guard's 7 says it never came.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(window.queries, 1);
}

// A modal box that takes no close (it wants one of its buttons) is open when the signal
// comes: the program ends all the same once its main window has agreed.
TEST(SessionEnd, TheProgramEndsWithAModalBoxOpen)
{
    class ButtonsOnly : public QDialog {
    protected:
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    QueryWindow window;
    window.agrees = true;
    window.show();
    pm::CloseOnSessionEnd closeOnSessionEnd(&window);
    bool boxEnded = false;
    QTimer::singleShot(0, [&] {
        ButtonsOnly box;
        box.setModal(true);
        QTimer::singleShot(0, &box, [] { kill(getpid(), SIGTERM); });
        box.exec();
        boxEnded = true;
    });
    // Only a close that ends the event loop returns 0; the guard's 7 says it never came.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(boxEnded);
    EXPECT_EQ(window.queries, 1);
}

TEST(SessionEnd, OneAtATimeAndTheEarlierHandlersComeBack)
{
    struct sigaction earlier {};
    earlier.sa_handler = earlierHandler;
    sigemptyset(&earlier.sa_mask);
    const int endings[] = {SIGTERM, SIGINT, SIGQUIT};
    struct sigaction saved[3] {};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(sigaction(endings[i], &earlier, &saved[i]), 0);
    {
        QueryWindow window;
        pm::CloseOnSessionEnd first(&window);
        pm::CloseOnSessionEnd second(&window);
        EXPECT_TRUE(first.isActive());
        EXPECT_FALSE(second.isActive());
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(kill(getpid(), endings[i]), 0);
        EXPECT_EQ(earlierHandlerCalls.load(), i + 1) << endings[i];
        sigaction(endings[i], &saved[i], nullptr);
    }
}

// A close request from the session's end, as a program of the suite answers it: heard, its
// question up, a Cancel refused; and, held back by a dialog, busy, then carried out once the
// dialog is gone.
TEST(SessionEnd, AnswersTheSessionsCloseRequest)
{
    qor::testing::PrivateXServer server;
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::ExpectProbePassed(server.RunProbe(QStringLiteral("qor_pm_session_end_probe")),
                                    {"shown", "asks its user, then refuses", "dialog shown", "held back: busy",
                                     "still there while held", "closes once the dialog is gone"});
}
