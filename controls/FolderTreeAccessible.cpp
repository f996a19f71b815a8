#include "controls/FolderTreeAccessible.h"

#include "controls/CustomFileControls.h"
#include "settings/Translate.h"

#include <QPointer>
#include <QWindow>

namespace qor {

namespace {

class FolderLineAccessible : public QAccessibleInterface {
public:
    FolderLineAccessible(TCustomDirectoryListBox* list, int line) : m_list(list), m_line(line) {}

    bool isValid() const override { return m_list && m_line < m_list->Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return m_list->ShownItemText(m_line);
        if (t == QAccessible::Description)
            return Translate(QStringLiteral("accTreeLevel"), QStringLiteral("уровень %1"))
                .arg(FolderLineLevel(m_list->ItemValue(m_line)));
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect cell = m_list->visualItemRect(m_list->item(m_line));
        return QRect(m_list->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = m_list->IsSelected(m_line);
        s.focused = m_list->ItemIndex() == m_line && m_list->hasFocus();
        // The root and the path are open; a subfolder opens when it is chosen.
        s.expandable = true;
        s.expanded = !(m_list->ItemValue(m_line) & TCustomDirectoryListBox::SubfolderLine);
        s.collapsed = !s.expanded;
        const QRect cell = m_list->visualItemRect(m_list->item(m_line));
        s.invisible = !m_list->isVisible() || !m_list->viewport()->rect().intersects(cell);
        s.offscreen = s.invisible;
        return s;
    }

    int Line() const { return m_line; }

private:
    QPointer<TCustomDirectoryListBox> m_list;
    int m_line;
};

} // namespace

int FolderLineLevel(int32_t value)
{
    return (value & 0xFF) + 1;
}

TFolderTreeAccessible::TFolderTreeAccessible(TCustomDirectoryListBox* list) : QAccessibleWidget(list, QAccessible::Tree) {}

TFolderTreeAccessible::~TFolderTreeAccessible()
{
    for (QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* TFolderTreeAccessible::Make(QObject* object)
{
    auto* list = qobject_cast<TCustomDirectoryListBox*>(object);
    return list ? new TFolderTreeAccessible(list) : nullptr;
}

TCustomDirectoryListBox* TFolderTreeAccessible::List() const
{
    return static_cast<TCustomDirectoryListBox*>(widget());
}

int TFolderTreeAccessible::childCount() const
{
    return List()->Count();
}

QAccessibleInterface* TFolderTreeAccessible::child(int index) const
{
    if (index < 0 || index >= List()->Count())
        return nullptr;
    const auto found = m_items.constFind(index);
    if (found != m_items.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* item = new FolderLineAccessible(List(), index);
    m_items.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int TFolderTreeAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const FolderLineAccessible*>(child);
    return item && item->isValid() ? item->Line() : -1;
}

QAccessibleInterface* TFolderTreeAccessible::childAt(int x, int y) const
{
    const QModelIndex index = List()->indexAt(List()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* TFolderTreeAccessible::focusChild() const
{
    return List()->hasFocus() ? child(List()->ItemIndex()) : nullptr;
}

} // namespace qor
