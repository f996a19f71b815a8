#pragma once
// The class library's string grid as the address book uses it, over a QTableWidget: five
// columns, row 0 the fixed header row (Qt's column header) and column 0 a narrow fixed
// column that stays empty (Qt's row header, without numbers). Rows and columns are counted
// as the class library counts them, header row and fixed column included.

#include <QTableWidget>

namespace galvim {

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);

    // Rows with the header row: 1 when there is no data row.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);
    // The current row; 0 when no data row is current.
    int Row() const { return currentRow() + 1; }
    void SetRow(int row);

    // A cell's text; row 0 holds the headers, column 0 is always empty. Cells outside the
    // grid read empty and ignore what is written to them.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    int ColWidths(int col) const;
    void SetColWidths(int col, int width);

    // Ends an edit in a cell, keeping what was typed.
    void EndEdit();
    // The cell being edited and what its editor holds, not yet in the cell; false when no
    // cell is being edited.
    bool EditedCell(int* col, int* row, QString* text) const;

signals:
    // What the editor of a cell holds was changed by typing (the cell itself is not yet).
    void CellTextEdited();
};

} // namespace galvim
