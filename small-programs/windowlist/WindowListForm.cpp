#include "small-programs/windowlist/WindowListForm.h"

#include "platform/os/HostNames.h"
#include "platform/pm/Accessibility.h"
#include "settings/Translate.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace windowlist {

namespace {

constexpr int kWindowRole = Qt::UserRole;

// The list's window reads as a program's window, not as a nameless part of one.
class WindowListAccessible : public QAccessibleWidget {
public:
    explicit WindowListAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}
    static QAccessibleInterface* Make(QObject* object)
    {
        auto* form = qobject_cast<TWindowListForm*>(object);
        return form ? new WindowListAccessible(form) : nullptr;
    }
};

} // namespace

QString WindowLine(const os2::TaskWindow& window, quint32 desktops)
{
    // A title is a program's to set: shown on one line, nothing in it hidden or turned around.
    const QString title = window.title.trimmed().isEmpty() ? qor::Translate("wlUntitled", "(untitled)")
                                                           : os2::ShownName(window.title);
    const QString line = window.minimized ? qor::Translate("wlMinimized", "%1 (minimised)").arg(title) : title;
    // With several desktops, the one a window is on, counted from 1 as pagers count them; a
    // window may name a desktop that is not there (or no longer), which is not shown.
    if (desktops > 1 && window.desktop < desktops)
        // Both markers filled at once: a title may hold a marker itself ("50%1").
        return qor::Translate("wlOnDesktop", "%1 (desktop %2)")
            .arg(line, QString::number(qulonglong(window.desktop) + 1));
    return line;
}

TWindowListForm::TWindowListForm(RaiseWindow raise, QWidget* parent)
    : QWidget(parent)
    , m_raise(std::move(raise))
{
    pm::RegisterAccessibleOnce<TWindowListForm, &WindowListAccessible::Make>();
    setWindowTitle(qor::Translate("wlCaption", "Window List"));
    setAccessibleName(windowTitle());
    lbWindows = new QListWidget(this);
    lbWindows->setAccessibleName(qor::Translate("wlWindows", "Windows of the session"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lbWindows);
    connect(lbWindows, &QListWidget::itemActivated, this, &TWindowListForm::lbWindowsOnChoose);
    resize(360, 280);
}

void TWindowListForm::ShowWindows(const os2::TaskWindows& windows)
{
    const QListWidgetItem* current = lbWindows->currentItem();
    const WId chosen = current ? current->data(kWindowRole).value<WId>() : 0;
    lbWindows->clear();
    for (const os2::TaskWindow& window : windows.windows) {
        if (window.ownProcess)
            continue;
        auto* item = new QListWidgetItem(WindowLine(window, windows.desktops), lbWindows);
        item->setData(kWindowRole, QVariant::fromValue(window.id));
        if (window.id == chosen)
            lbWindows->setCurrentItem(item);
    }
    if (!lbWindows->currentItem() && lbWindows->count() > 0)
        lbWindows->setCurrentRow(0);
}

void TWindowListForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TWindowListForm::lbWindowsOnChoose(QListWidgetItem* item)
{
    if (!item)
        return;
    m_raise(item->data(kWindowRole).value<WId>());
    close();
}

} // namespace windowlist
