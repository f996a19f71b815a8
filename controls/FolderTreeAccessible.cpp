/*
 * `Make` builds a `TFolderTreeAccessible` only for a `TCustomDirectoryListBox`, and it exposes
 * each line of the list as a `FolderLineAccessible` child, built on demand and kept in `m_items`
 * by line. A line object holds just the list and its line number and reads all it reports from the
 * list at each call. After a refill it therefore reports the new content, or reads as gone when
 * its line is past `Count`. The tree level comes from the low byte of the line's `ItemValue`, and
 * expansion from its `SubfolderLine` flag.
 */
#include "controls/FolderTreeAccessible.h"

#include "controls/CustomFileControls.h"
#include "settings/Translate.h"

namespace qor {

namespace {

class FolderLineAccessible : public pm::TAccessibleLeaf {
public:
    FolderLineAccessible(TCustomDirectoryListBox* list, int line) : TAccessibleLeaf(list), m_line(line) {}

    // A line past the end after a refill makes every query give an empty text, an empty rectangle
    // or the gone state.
    bool isValid() const override { return list() && m_line < list()->Count(); }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return list()->ShownItemText(m_line);
        if (t == QAccessible::Description)
            return Translate(QStringLiteral("accTreeLevel"), QStringLiteral("уровень %1"))
                .arg(FolderLineLevel(list()->ItemValue(m_line)));
        return QString();
    }

    QRect rect() const override { return isValid() ? CellOnScreen(list(), cell()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override
    {
        if (!isValid())
            return Gone();
        QAccessible::State s = CellState(list(), cell());
        s.selected = list()->IsSelected(m_line);
        s.focused = list()->ItemIndex() == m_line && list()->hasFocus();
        // The root and the path are open; a subfolder opens when it is chosen.
        s.expandable = true;
        // Lines without the `SubfolderLine` flag (the root and the folders of the path) read as
        // expanded; subfolders read as collapsed.
        s.expanded = !(list()->ItemValue(m_line) & TCustomDirectoryListBox::SubfolderLine);
        s.collapsed = !s.expanded;
        return s;
    }

    int Line() const { return m_line; }

private:
    TCustomDirectoryListBox* list() const { return static_cast<TCustomDirectoryListBox*>(Control()); }
    QRect cell() const { return list()->visualItemRect(list()->item(m_line)); }

    int m_line;
};

} // namespace

int FolderLineLevel(int32_t value)
{
    // Only the low 8 bits count, so flag bits above them do not change the level. Example: a low
    // byte of 0 gives level 1, and a low byte of 2 gives level 3.
    return (value & 0xFF) + 1;
}

TFolderTreeAccessible::TFolderTreeAccessible(TCustomDirectoryListBox* list) : QAccessibleWidget(list, QAccessible::Tree) {}

TFolderTreeAccessible::~TFolderTreeAccessible() = default;

QAccessibleInterface* TFolderTreeAccessible::Make(QObject* object)
{
    auto* list = qobject_cast<TCustomDirectoryListBox*>(object);
    // A null result for any other object lets the accessibility factory lookup go on to other
    // factories.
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
    // `m_items` supplies the line's interface, and the lambda builds it only when none is held for
    // that index.
    return m_items.Item(index, [&] { return new FolderLineAccessible(List(), index); });
}

int TFolderTreeAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Interfaces of other kinds, and lines no longer in the list, give -1.
    const auto* item = dynamic_cast<const FolderLineAccessible*>(child);
    return item && item->isValid() ? item->Line() : -1;
}

QAccessibleInterface* TFolderTreeAccessible::childAt(int x, int y) const
{
    // `childAt` receives screen coordinates, so they are mapped into the viewport before the row
    // lookup.
    const QModelIndex index = List()->indexAt(List()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* TFolderTreeAccessible::focusChild() const
{
    // With focus but no current line, `ItemIndex` gives -1, and the range check in `child` turns
    // that into null.
    return List()->hasFocus() ? child(List()->ItemIndex()) : nullptr;
}

} // namespace qor
