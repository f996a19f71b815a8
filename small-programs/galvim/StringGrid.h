#pragma once
// The class library's string grid as the address book uses it, over a QTableView: five
// columns, row 0 the fixed header row (Qt's column header) and column 0 a narrow fixed
// column that stays empty (Qt's row header, without numbers). Rows and columns are counted
// as the class library counts them, header row and fixed column included. The data rows
// are the address book's records: a row read from the file is decoded when it is drawn, so
// the grid holds a large book without a string, or a table item, per cell.

#include "small-programs/galvim/RecordList.h"

#include <QTableView>

#include <utility>

namespace galvim {

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);

    // Rows with the header row: 1 when there is no data row.
    int RowCount() const;
    // Rows added are blank: no record until a cell of theirs is written to.
    void SetRowCount(int rows);
    // The current row; 0 when no data row is current.
    int Row() const { return currentIndex().row() + 1; }
    void SetRow(int row);

    // A cell's text; row 0 holds the headers, column 0 is always empty. Cells outside the
    // grid read empty and ignore what is written to them.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    int ColWidths(int col) const;
    void SetColWidths(int col, int width);

    // Ends an edit in a cell, keeping what was typed.
    void EndEdit();

    // The data rows at once.
    const TRecordList& Records() const;
    void SetRecords(TRecordList records);
    // Inserts an empty record as data row `row`, or removes data row `row` (1 and up).
    void InsertRow(int row);
    void DeleteRow(int row);
    // The first and the last data row in view; (1, 0) when none is.
    std::pair<int, int> RowsInView() const;
    // The cell being edited and what its editor holds, not yet in the cell; false when no
    // cell is being edited.
    bool EditedCell(int* col, int* row, QString* text) const;

signals:
    // A cell of a data row was typed into or set to another text.
    void CellChanged(int col, int row);
    // What the editor of a cell holds was changed by typing (the cell itself is not yet).
    void CellTextEdited();

protected:
    // Tab and Shift+Tab move between cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid for
    // the window's next or previous control, as in the suite's other fields.
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace galvim
