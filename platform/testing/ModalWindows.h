#pragma once
// Tests of commands that may open a modal window: answer it while the command waits in
// its modal loop, or fail when one opens.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace qor::testing {

// Runs `act` on the modal window once it is up, while `run` waits in its modal loop; a
// window still open afterwards is closed, so that a failing test cannot hang.
inline void WhileModal(const std::function<void()>& run, const std::function<void(QWidget* modal)>& act)
{
    bool acted = false;
    QTimer::singleShot(0, [act, &acted] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "no modal window is open";
            return;
        }
        acted = true;
        QPointer<QWidget> window(modal);
        act(modal);
        QTimer::singleShot(0, [window] {
            if (window && window->isVisible())
                window->close();
        });
    });
    run();
    // The close above runs now, not inside the next modal loop of the test.
    QTest::qWait(1);
    EXPECT_TRUE(acted) << "the command showed no modal window";
}

// Fails (and closes it) when a modal window opens while `run` runs.
inline void WithoutModal(const std::function<void()>& run)
{
    QTimer guard;
    guard.setInterval(20);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
            modal->close();
        }
    });
    guard.start();
    run();
    QTest::qWait(30);
}

// Runs `run`, handing each modal window it opens, in turn, to `act` with its number from 0
// (act answers it, by a button); one that act leaves open is closed. Returns how many came.
inline int ForEachModal(const std::function<void()>& run, const std::function<void(QWidget* modal, int index)>& act)
{
    int count = 0;
    QPointer<QWidget> last;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last)
            return;
        last = modal;
        QPointer<QWidget> window(modal);
        act(modal, count++);
        if (window && window->isVisible())
            window->close();
    });
    watch.start();
    run();
    return count;
}

} // namespace qor::testing
