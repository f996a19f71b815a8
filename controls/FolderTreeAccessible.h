#pragma once
// The folder list as a screen reader reads it: a tree, not a list. Its lines are tree items
// at their depth (the drive's root at level 1, each folder of the path one deeper, the
// subfolders below the folder shown), named as they are shown; the root and the folders of
// the path read as expanded, the subfolders as collapsed. The level is told in the item's
// description, which the accessibility bus of this Qt carries where it has no attribute for it.

#include "platform/pm/AccessibleItems.h"

#include <QAccessibleWidget>

namespace qor {

class TCustomDirectoryListBox;

class TFolderTreeAccessible : public QAccessibleWidget {
public:
    explicit TFolderTreeAccessible(TCustomDirectoryListBox* list);
    ~TFolderTreeAccessible() override;

    static QAccessibleInterface* Make(QObject* object);

    QAccessible::Role role() const override { return QAccessible::Tree; }
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    TCustomDirectoryListBox* List() const;

private:
    mutable pm::TAccessibleItems<int> m_items; // by line
};

// A line's level in the tree, from 1.
int FolderLineLevel(int32_t value);

} // namespace qor
