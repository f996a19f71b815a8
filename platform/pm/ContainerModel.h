#pragma once
// Internal to the container window: the list model over its records, and the delegate
// that paints a record in the container's view.

#include "platform/pm/Container.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

namespace pm {

class ContainerModel : public QAbstractListModel {
public:
    ContainerModel() = default;
    ~ContainerModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    ContainerRecord* alloc();
    bool free(ContainerRecord* record);

    int count() const { return int(m_rows.size()); }
    ContainerRecord* at(int row) const { return row >= 0 && row < count() ? m_rows[size_t(row)] : nullptr; }
    // The row of an inserted record, -1 for any other.
    int rowOf(const ContainerRecord* record) const;
    const std::vector<ContainerRecord*>& rows() const { return m_rows; }

    void insertAt(int row, ContainerRecord* record);
    void removeAt(int row);
    // Takes out the rows given (ascending, each once) as one change of the layout: the
    // persistent indexes of the rows kept follow them, those of the rows taken go.
    void removeRows(const std::vector<int>& rows);
    using QAbstractListModel::removeRows;
    // Takes every record out, and frees them with `free`.
    void removeAll(bool free);
    void changed(int row);

    // Between the two, rows change without per-row signals; the views reset at the end.
    void suspend();
    void resume();
    bool suspended() const { return m_suspended; }

private:
    void renumber() const;
    void release(ContainerRecord* record);

    std::vector<ContainerRecord*> m_rows;
    // Records are made a block at a time and taken again once freed: a folder of many
    // entries lists without asking the heap for each. The blocks go with the model.
    std::vector<std::unique_ptr<ContainerRecord[]>> m_blocks;
    std::vector<ContainerRecord*> m_unused;
    mutable int m_validBelow = 0; // rows below this carry their row
    bool m_suspended = false;
};

// A caption as the icon view shows it, in lines no wider than `width`: broken at its line
// ends, at blanks, and inside a word only where the word alone is wider; at most `maxLines`
// lines, the last ended by "…" when text remains.
QStringList WrapCaption(const QString& caption, const QFont& font, int width, int maxLines);

// Where a record's parts lie within its cell, in viewport coordinates.
struct TContainer::Geometry {
    QRect picture; // empty when no picture is drawn
    QRect text;
    QList<QRect> fields;
};

class ContainerDelegate : public QStyledItemDelegate {
public:
    explicit ContainerDelegate(TContainer* container) : QStyledItemDelegate(container), m_container(container) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TContainer* m_container;
};

} // namespace pm
