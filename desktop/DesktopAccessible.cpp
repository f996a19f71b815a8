/*
 * Serves the desktop to Qt accessibility as a list. A factory makes a TDesktopAccessible for each
 * TMainForm. Its children are first the desktop objects, each with one cached
 * TDesktopItemAccessible per 1-based object number, and after them the window's child widgets.
 * Items read Objects again on every call, and report Gone or empty once their number is past
 * ObjectCount, so cached items survive table reloads. TellCurrentObject sends selection and focus
 * events through the same cached items.
 */
#include "desktop/DesktopAccessible.h"

#include "desktop/DesktopIcons.h"
#include "desktop/DesktopWindow.h"

#include "platform/pm/AccessibleItems.h"
#include "platform/pm/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace wex {

namespace {

class TDesktopItemAccessible : public pm::TAccessibleLeaf {
public:
    TDesktopItemAccessible(TMainForm* desktop, int n) : TAccessibleLeaf(desktop), m_n(n) {}

    // Object numbers are 1-based: item n reads Objects[n - 1].
    bool isValid() const override { return desktop() && m_n >= 1 && m_n <= desktop()->ObjectCount(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return desktop()->Objects[m_n - 1].CaptionLabel->ShownText();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const TDesktopObject& object = desktop()->Objects[m_n - 1];
        // The union of the icon and caption rectangles, in desktop coordinates, is moved to screen
        // coordinates because Qt expects global rectangles.
        const QRect place = object.Icon->geometry() | object.CaptionLabel->geometry();
        return QRect(desktop()->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::State state() const override
    {
        // An item whose object no longer exists reports the base class's Gone state.
        if (!isValid())
            return Gone();
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        s.selected = desktop()->Objects[m_n - 1].Icon->Selected;
        // An item is focused only while it is current and the desktop window has keyboard focus.
        s.focused = desktop()->CurrentObject() == m_n && desktop()->hasFocus();
        return s;
    }

private:
    TMainForm* desktop() const { return static_cast<TMainForm*>(Control()); }

    const int m_n;
};

class TDesktopAccessible : public QAccessibleWidget {
public:
    explicit TDesktopAccessible(TMainForm* desktop) : QAccessibleWidget(desktop, QAccessible::List) {}

    // Objects come first and widgets after: with 5 objects and 2 widgets there are 7 children, and
    // index 5 is widget 0.
    int childCount() const override { return objects() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        // Child index 2 is object number 3.
        if (index < objects())
            return item(index + 1);
        return QAccessibleWidget::child(index - objects());
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A cached item numbered past the current count, after the table shrank, is no child.
        if (const std::optional<int> n = m_items.KeyOf(child))
            return *n <= objects() ? *n - 1 : -1;
        const int widget = QAccessibleWidget::indexOfChild(child);
        // Widget indices are shifted past the objects.
        return widget < 0 ? -1 : objects() + widget;
    }

    QAccessibleInterface* focusChild() const override
    {
        const int n = desktop()->CurrentObject();
        // The focused child falls back to the base class when no valid object is current or the
        // desktop lacks focus.
        if (n >= 1 && n <= objects() && desktop()->hasFocus())
            return item(n);
        return QAccessibleWidget::focusChild();
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Qt gives screen coordinates and ObjectAt takes the window's; an Index above 0 means an
        // object was hit.
        const TMainForm::TObjectHit hit = desktop()->ObjectAt(desktop()->mapFromGlobal(QPoint(x, y)));
        if (hit.Index > 0)
            return item(hit.Index);
        return QAccessibleWidget::childAt(x, y);
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // A desktop with no accessible name of its own is read by its window title.
        if (t == QAccessible::Name && own.isEmpty())
            return desktop()->windowTitle();
        return own;
    }

    // The item of object n, made once and kept while the desktop lives; it reads the
    // object each time, so a reloaded table is read as it is now.
    QAccessibleInterface* item(int n) const
    {
        return m_items.Item(n, [&] { return new TDesktopItemAccessible(desktop(), n); });
    }

private:
    TMainForm* desktop() const { return static_cast<TMainForm*>(widget()); }
    int objects() const { return desktop()->ObjectCount(); }

    mutable pm::TAccessibleItems<int> m_items;
};

QAccessibleInterface* desktopFactory(const QString&, QObject* object)
{
    // Returning null for other objects lets Qt try its other factories.
    if (auto* desktop = qobject_cast<TMainForm*>(object))
        return new TDesktopAccessible(desktop);
    return nullptr;
}

} // namespace

void InstallDesktopAccessible()
{
    // The static local is initialised once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(desktopFactory);
        return true;
    }();
    (void)installed;
}

void TellCurrentObject(TMainForm* desktop)
{
    // Checking first avoids creating interfaces while no reader listens.
    if (!pm::ReaderListens())
        return;
    const int n = desktop->CurrentObject();
    // The cast fails when Qt returned some other interface for the window, and then nothing is
    // told.
    auto* list = dynamic_cast<TDesktopAccessible*>(QAccessible::queryAccessibleInterface(desktop));
    if (!list || n < 1 || n > desktop->ObjectCount())
        return;
    QAccessibleInterface* item = list->item(n);
    // Selection is sent always, focus only while the window has focus, matching state().
    QAccessibleEvent selection(item, QAccessible::SelectionAdd);
    pm::TellReader(&selection);
    if (desktop->hasFocus()) {
        QAccessibleEvent focus(item, QAccessible::Focus);
        pm::TellReader(&focus);
    }
}

} // namespace wex
