#pragma once
// Driving the common dialogs from a test: a script of steps, each run on a modal window
// once it is up while the dialog's routine blocks in its modal loop, and a private drive
// with the suite's home folder on it.

#include "platform/pm/Form.h"
#include "platform/testing/TempDrive.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVector>
#include <gtest/gtest.h>

#include <functional>

namespace qor {
class TQORListBox;
}

namespace linked_testing {

// Steps run in order, each on the active modal window of the given object name once it is
// shown. A step that never comes up fails the test after 10 s, and every open dialog is
// then closed, so a failing test cannot hang. A step that opens another modal window
// (a prompt from the open-file dialog) lets the next steps run on that one.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();

    ModalScript& on(const QString& objectName, std::function<void(pm::TForm*)> act);
    int pending() const { return int(m_steps.size()); }

private:
    struct Step {
        QString name;
        std::function<void(pm::TForm*)> act;
    };
    void tick();

    QVector<Step> m_steps;
    QSet<const pm::TForm*> m_busy;
    int m_idleTicks = 0;
    QTimer m_timer;
};

// The key goes to the control with the focus, as a user's key would (down and up).
void PressKey(pm::TForm* form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void TypeText(QWidget* widget, const QString& text);
void Click(QWidget* widget);
// Gives a control the focus inside its shown window.
void Focus(QWidget* widget);

// The captions of a folder listing's entries, in order.
QStringList Captions(const qor::TQORListBox* list);
// A press of the left button on an entry's text, as the user picks it (or a double click).
void ClickEntry(qor::TQORListBox* list, const QString& caption, bool twice = false);

// A private drive C: with the home folder C:\qor and its settings folder. With
// `pictures` the shipped dialog pictures are copied into C:\qor\Bitmaps\dialogs.
class HomeDrive {
public:
    explicit HomeDrive(bool pictures = false);

    // The general.cfg lines ("key=value"), replacing the file.
    void Config(const QStringList& lines) const;
    qor::testing::TempDrive drive;
};

} // namespace linked_testing
