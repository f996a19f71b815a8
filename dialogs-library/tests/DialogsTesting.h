#pragma once
// Driving the library's modal dialogs from a test: the export runs its modal loop, and the
// test acts on the window once it is up.

#include "platform/pm/Form.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace dialogs_testing {

// Runs `act` on the modal window once it is up, while `run` blocks in the modal loop.
// A window that is still open after `act` is closed by its frame, so a failing test
// cannot hang.
template <typename R>
R WhileModal(const std::function<R()>& run, const std::function<void(pm::TForm* modal)>& act)
{
    QTimer::singleShot(0, [act] {
        auto* modal = qobject_cast<pm::TForm*>(QApplication::activeModalWidget());
        if (!modal) {
            ADD_FAILURE() << "no modal form is open";
            return;
        }
        QPointer<pm::TForm> form(modal);
        act(modal);
        QTimer::singleShot(0, [form] {
            if (form && form->isVisible())
                form->close();
        });
    });
    return run();
}

// The key goes to the control that has the focus, as the user's key would.
inline void PressKey(pm::TForm* form, Qt::Key key)
{
    QWidget* focus = form->focusWidget();
    QTest::keyClick(focus ? focus : form, key);
}

inline void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Closing by the window's frame.
inline void CloseByFrame(pm::TForm* form)
{
    form->close();
}

// How many windows of a form class are left.
inline int WindowsNamed(const QString& name)
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            ++n;
    return n;
}

} // namespace dialogs_testing
