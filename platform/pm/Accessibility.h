#pragma once
// What a screen reader learns of the suite's windows: each control that paints its own
// content hands Qt an accessible interface of its own, made by the maker its class
// registers here; one factory, installed as the application starts, serves them all (Qt
// asks it for each class of an object from the most derived up, so a derived control gets
// its base's interface unless it registers its own).
//
// Buttons that show a picture alone are named by their hint, as a sighted user reads them;
// a button with a caption is read by its caption, and a name a program gave itself stays.
//
// Forms: a form that is a program's window is read as a frame, one that asks something
// (opened from another window, run modally, or with a dialog's fixed frame and no minimise
// button) as a dialog.

#include <QString>

#include <functional>

class QAbstractButton;
class QAccessibleEvent;
class QAccessibleInterface;
class QObject;

namespace pm {

using TAccessibleMaker = QAccessibleInterface* (*)(QObject* object);

// Makes `maker` answer for objects of the class `className` (a QMetaObject class name,
// namespace included) and of the classes derived from it. A later registration of the same
// class replaces the earlier one.
void RegisterAccessible(const QString& className, TAccessibleMaker maker);

// The same for a class with Q_OBJECT, made once however often it is called.
template <class Control, TAccessibleMaker Maker>
void RegisterAccessibleOnce()
{
    static const bool registered = (RegisterAccessible(QString::fromLatin1(Control::staticMetaObject.className()), Maker), true);
    (void)registered;
}

// Whether anyone is told of changes now: a screen reader through the platform, or a test's
// listener. Controls build their events only then.
bool ReaderListens();
// Tells the screen reader, and the test's listener, of a change.
void TellReader(QAccessibleEvent* event);
// Events go to this listener too (an empty one: none), also where the platform has no reader
// (offscreen, which drops every event).
void ListenForTests(std::function<void(QAccessibleEvent* event)> listener);

// Names the button by its hint when it shows no caption, and takes back a name it gave so
// once the button has a caption. Buttons are named so whenever their hint changes and as
// they are first shown; a control that changes its caption itself calls this after.
void NameByHint(QAbstractButton* button);

} // namespace pm
