#include "small-programs/galvim/StringGrid.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace galvim {

namespace {

constexpr int columns = 5;

// The fixed column: sections drawn as headers, without row numbers.
class FixedColumn : public QHeaderView {
public:
    explicit FixedColumn(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    }
};

} // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(columns - 1);
    setVerticalHeader(new FixedColumn(this));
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
