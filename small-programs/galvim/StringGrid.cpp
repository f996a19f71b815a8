#include "small-programs/galvim/StringGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>

namespace galvim {

namespace {

constexpr int columns = 5;

// A header of the grid, whose captions are measured in the font they are drawn in. Qt
// measures a caption in bold, for headers that show the current column's in bold; this grid
// never does, and would load the bold face only to measure with it.
class GridHeader : public QHeaderView {
public:
    GridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

protected:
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
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            QObject::connect(line, &QLineEdit::textEdited, m_grid, &TStringGrid::CellTextEdited);
        return editor;
    }

private:
    TStringGrid* m_grid;
};

} // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new CellDelegate(this));
    auto* headerRow = new GridHeader(Qt::Horizontal, this);
    headerRow->setSectionsClickable(true);
    setHorizontalHeader(headerRow);
    setVerticalHeader(new FixedColumn(this));
    setColumnCount(columns - 1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    for (int col = 1; col < columns; ++col)
        setHorizontalHeaderItem(col - 1, new QTableWidgetItem);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
}

void TStringGrid::SetRowCount(int rows)
{
    setRowCount(std::max(0, rows - 1));
}

void TStringGrid::SetRow(int row)
{
    if (row >= 1 && row < RowCount())
        setCurrentCell(row - 1, std::max(0, currentColumn()));
}

QString TStringGrid::Cells(int col, int row) const
{
    if (col < 1 || col >= columns || row < 0 || row >= RowCount())
        return QString();
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col - 1) : item(row - 1, col - 1);
    return cell ? cell->text() : QString();
}

void TStringGrid::SetCells(int col, int row, const QString& text)
{
    if (col < 1 || col >= columns || row < 0 || row >= RowCount())
        return;
    if (row == 0) {
        horizontalHeaderItem(col - 1)->setText(text);
        return;
    }
    if (QTableWidgetItem* cell = item(row - 1, col - 1))
        cell->setText(text);
    else if (!text.isEmpty())
        setItem(row - 1, col - 1, new QTableWidgetItem(text));
}

int TStringGrid::ColWidths(int col) const
{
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
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace galvim
