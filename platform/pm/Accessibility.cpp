#include "platform/pm/Accessibility.h"

#include "platform/pm/Form.h"
#include "platform/pm/MenuItemAccessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace pm {

namespace {

QHash<QString, TAccessibleMaker>& makers()
{
    static QHash<QString, TAccessibleMaker> table;
    return table;
}

QAccessibleInterface* makeRegistered(const QString& className, QObject* object)
{
    const auto found = makers().constFind(className);
    return found == makers().constEnd() ? nullptr : (*found)(object);
}

std::function<void(QAccessibleEvent*)>& testListener()
{
    static std::function<void(QAccessibleEvent*)> listener;
    return listener;
}

// The name a button was given from its hint, so that a name the program gave it is told apart.
const char* const hintNameProperty = "qorNameFromHint";

class ButtonHintNames : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t == QEvent::ToolTipChange || t == QEvent::Polish || t == QEvent::Show) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                NameByHint(button);
        }
        return false;
    }
};

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm* form) : QAccessibleWidget(form, QAccessible::Dialog) {}
    static QAccessibleInterface* Make(QObject* object)
    {
        auto* form = qobject_cast<TForm*>(object);
        return form ? new FormAccessible(form) : nullptr;
    }
    QAccessible::Role role() const override
    {
        return static_cast<const TForm*>(widget())->IsMainWindow() ? QAccessible::Window : QAccessible::Dialog;
    }
};

void installAccessibility()
{
    QAccessible::installFactory(&makeRegistered);
    RegisterAccessible(QString::fromLatin1(TForm::staticMetaObject.className()), &FormAccessible::Make);
    RegisterAccessible(QStringLiteral("QAction"), &MakeMenuItemAccessible);
    auto* names = new ButtonHintNames;
    names->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(names);
}

// Under the leak check of the test build. Qt's screen-reader bridge, made by the first question
// whether a reader listens, opens the session bus, which starts Qt's D-Bus thread; that thread
// is detached, and its thread data is freed by the thread itself as it ends, when the program
// has already begun to exit: the leak check at exit, run now and then before that, takes the
// thread data for a leak. The bridge is made here, once, with what its making allocates left out
// of the check, rather than by whichever window asks first (where it would be counted).
void startReaderBridgeUnchecked()
{
#if defined(__SANITIZE_ADDRESS__)
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    __lsan::ScopedDisabler unchecked;
    [[maybe_unused]] const bool active = QAccessible::isActive();
#endif
}

} // namespace

// Every program with the suite's windows: before any of them is made.
Q_COREAPP_STARTUP_FUNCTION(installAccessibility)
Q_COREAPP_STARTUP_FUNCTION(startReaderBridgeUnchecked)

void RegisterAccessible(const QString& className, TAccessibleMaker maker)
{
    makers().insert(className, maker);
}

bool ReaderListens()
{
    return testListener() || QAccessible::isActive();
}

void TellReader(QAccessibleEvent* event)
{
    if (testListener())
        testListener()(event);
    QAccessible::updateAccessibility(event);
}

void ListenForTests(std::function<void(QAccessibleEvent* event)> listener)
{
    testListener() = std::move(listener);
}

void NameByHint(QAbstractButton* button)
{
    const QString given = button->property(hintNameProperty).toString();
    const QString now = button->accessibleName();
    if (!now.isEmpty() && now != given)
        return;
    const QString name = button->text().isEmpty() ? button->toolTip() : QString();
    // Asked again at each polish and show: a name kept already is not stored again.
    if (name != given)
        button->setProperty(hintNameProperty, name);
    if (name != now)
        button->setAccessibleName(name);
}

} // namespace pm
