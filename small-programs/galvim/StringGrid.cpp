/*
 * Puts the address book's records behind a QTableView through a model, GridCells, which holds the
 * record list and the four header captions. TStringGrid keeps the class library's counting, with
 * row 0 the header row and column 0 the fixed column, and turns it into Qt's zero-based indexes by
 * subtracting one. Typed text goes from the delegate's QLineEdit to setData, which emits
 * dataChanged; the grid passes that on as CellChanged with one-based numbers. The custom headers
 * measure captions in the font they are drawn in, and draw the vertical header as a blank fixed
 * column.
 */
#include "small-programs/galvim/StringGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>

namespace galvim {

namespace {

// This count includes the fixed column, so the model itself has columns - 1 = 4 columns.
constexpr int columns = 5;

// The cells of columns 1 to 4: the headers and the records.
class GridCells : public QAbstractTableModel {
public:
    explicit GridCells(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // The table is flat: a valid parent has no child rows.
        return parent.isValid() ? 0 : int(records.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : columns - 1;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        return records.Field(index.row(), index.column());
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // dataChanged, and so CellChanged, is emitted only when SetField returns true. The edit
        // still reports success either way.
        if (records.SetField(index.row(), index.column(), value.toString()))
            emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns - 1)
            return QVariant();
        return headers[section];
    }

    // The section is not checked here; SetCells has already limited it to 0..3.
    void setHeader(int section, const QString& text)
    {
        headers[section] = text;
        emit headerDataChanged(Qt::Horizontal, section, section);
    }
    void setRecords(TRecordList list)
    {
        beginResetModel();
        records = std::move(list);
        endResetModel();
    }
    // Growing from 2 rows to 5 announces rows 2..4 as inserted; shrinking from 5 to 2 announces
    // rows 2..4 as removed. Records are resized between begin and end so that the view sees a
    // consistent count.
    void resize(int rows)
    {
        const int now = rowCount();
        if (rows > now) {
            beginInsertRows(QModelIndex(), now, rows - 1);
            records.Resize(rows);
            endInsertRows();
        } else if (rows < now) {
            beginRemoveRows(QModelIndex(), rows, now - 1);
            records.Resize(rows);
            endRemoveRows();
        }
    }
    void insert(int row)
    {
        beginInsertRows(QModelIndex(), row, row);
        records.Insert(row);
        endInsertRows();
    }
    void remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        records.Remove(row);
        endRemoveRows();
    }

    TRecordList records;
    std::array<QString, columns - 1> headers;
};

// The static_cast relies on the model still being the GridCells set in the constructor. A later
// setModel would make every call through this helper invalid.
GridCells* cellsOf(const TStringGrid* grid)
{
    return static_cast<GridCells*>(grid->model());
}

// A header of the grid, whose captions are measured in the font they are drawn in. Qt
// measures a caption in bold, for headers that show the current column's in bold; this grid
// never does, and would load the bold face only to measure with it.
class GridHeader : public QHeaderView {
public:
    GridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

protected:
    // The caption comes from the virtual caption(), so FixedColumn can blank it and size its
    // sections without any text.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = caption(logicalIndex);
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }

    virtual QString caption(int logicalIndex) const
    {
        return model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    }
};

// The fixed column: sections drawn as headers, without row numbers.
class FixedColumn : public GridHeader {
public:
    explicit FixedColumn(QWidget* parent) : GridHeader(Qt::Vertical, parent) {}

protected:
    // The logical index is ignored: every section is drawn as a bare header, without a number.
    void paintSection(QPainter* painter, const QRect& rect, int) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    }

    QString caption(int) const override { return QString(); }
};

// Cell editors that tell their grid of every change typed into them.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A screen reader names the field by its column's title, as the header shows it.
        if (editor)
            editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            QObject::connect(line, &QLineEdit::textEdited, m_grid, &TStringGrid::CellTextEdited);
        return editor;
    }

private:
    TStringGrid* m_grid;
};

} // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent)
{
    // The delegate is parented to the grid, so the grid destroys it.
    setItemDelegate(new CellDelegate(this));
    // The grid's own headers before its model: the table's built-in ones would take the
    // model first, and be thrown away.
    auto* headerRow = new GridHeader(Qt::Horizontal, this);
    headerRow->setSectionsClickable(true);
    setHorizontalHeader(headerRow);
    setVerticalHeader(new FixedColumn(this));
    auto* cells = new GridCells(this);
    setModel(cells);
    // Only the first index is read. setData emits dataChanged for a single cell, so this is exact;
    // resets and row inserts do not go through dataChanged and raise no CellChanged.
    connect(cells, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& index) { emit CellChanged(index.column() + 1, index.row() + 1); });
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
}

// The + 1 is the header row, so an empty model counts 1.
int TStringGrid::RowCount() const
{
    return model()->rowCount() + 1;
}

void TStringGrid::SetRowCount(int rows)
{
    // Both 1 and 0 give no data rows, and a negative count is clamped to 0.
    cellsOf(this)->resize(std::max(0, rows - 1));
}

// The current column is kept. When nothing is current, column() is -1, which is clamped to column
// 0.
void TStringGrid::SetRow(int row)
{
    if (row >= 1 && row < RowCount())
        setCurrentIndex(model()->index(row - 1, std::max(0, currentIndex().column())));
}

QString TStringGrid::Cells(int col, int row) const
{
    // Column 0 and columns from 5 up read empty, and so does any row outside 0..RowCount()-1.
    if (col < 1 || col >= columns || row < 0 || row >= RowCount())
        return QString();
    return row == 0 ? cellsOf(this)->headers[col - 1] : Records().Field(row - 1, col - 1);
}

void TStringGrid::SetCells(int col, int row, const QString& text)
{
    if (col < 1 || col >= columns || row < 0 || row >= RowCount())
        return;
    if (row == 0)
        cellsOf(this)->setHeader(col - 1, text);
    else
        model()->setData(model()->index(row - 1, col - 1), text, Qt::EditRole);
}

int TStringGrid::ColWidths(int col) const
{
    // Column 0's width is the width of the vertical header.
    if (col == 0)
        return verticalHeader()->width();
    return col < columns ? columnWidth(col - 1) : 0;
}

void TStringGrid::SetColWidths(int col, int width)
{
    if (col == 0)
        verticalHeader()->setFixedWidth(width);
    else if (col < columns)
        setColumnWidth(col - 1, width);
}

// The outputs are written only when this returns true. The editor is looked up at the current
// index, so this assumes the open editor belongs to the current cell.
bool TStringGrid::EditedCell(int* col, int* row, QString* text) const
{
    if (state() != QAbstractItemView::EditingState)
        return false;
    const auto* editor = qobject_cast<const QLineEdit*>(indexWidget(currentIndex()));
    if (!editor)
        return false;
    *col = currentIndex().column() + 1;
    *row = currentIndex().row() + 1;
    *text = editor->text();
    return true;
}

void TStringGrid::EndEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // commitData runs before closeEditor so the typed text reaches setData; closing first would
    // drop it. NoHint keeps the current cell where it is.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

const TRecordList& TStringGrid::Records() const
{
    return cellsOf(this)->records;
}

void TStringGrid::SetRecords(TRecordList records)
{
    cellsOf(this)->setRecords(std::move(records));
}

void TStringGrid::InsertRow(int row)
{
    // row may equal RowCount(), which appends a row. With RowCount() 3, row 3 inserts at model row
    // 2, after the last record.
    if (row >= 1 && row <= RowCount())
        cellsOf(this)->insert(row - 1);
}

void TStringGrid::DeleteRow(int row)
{
    // The header row and rows past the end are ignored.
    if (row >= 1 && row < RowCount())
        cellsOf(this)->remove(row - 1);
}

std::pair<int, int> TStringGrid::RowsInView() const
{
    const int rows = RowCount() - 1;
    // An empty book gives (1, 0), so a loop from first to last runs zero times.
    if (rows == 0)
        return {1, 0};
    const int first = std::max(0, rowAt(0));
    // rowAt returns -1 when the viewport reaches below the last row; the last data row is used
    // then. For example, with 3 records and a tall viewport, last is -1, so the result is (1, 3).
    const int last = rowAt(std::max(0, viewport()->height() - 1));
    return {first + 1, (last < 0 ? rows - 1 : last) + 1};
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // QWidget's focusNextPrevChild is called directly, skipping QAbstractItemView's own
        // version, which would only move to the next cell.
        QWidget::focusNextPrevChild(!back);
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace galvim
