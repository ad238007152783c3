#pragma once
// The data-aware grid: shows the view of a table component (through a data source) as rows and
// columns and edits it in place, with the keyboard and mouse behaviour of the catalogue's grid.
// The table stays the one authority on records, order, current record, state and pending edit:
// the grid only reads it, calls its operations and follows its change notices. The grid's own
// state is limited to what a view owns: which column is current, the column order and widths,
// and the text in an open cell editor. Keys and mouse are in TDBGridInput.cpp.

#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"

#include <QPointer>
#include <QTableView>
#include <vector>

class GridDelegate;
class GridModel;
class IndicatorColumn;
class QLineEdit;
class RecordScrollBar;
struct RecordPlace;

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    // The data source's DataSet is read when the source is set; set it before.
    TDataSource *DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource *source);

    // Columns are addressed by where they stand now (0 is the leftmost data column), so a rule
    // such as "the fourth column" follows the user's moves. There are no columns while the
    // table is closed.
    int ColumnCount() const;
    TField *ColumnField(int visualIndex) const;
    int ColumnWidthAt(int visualIndex) const;
    // A width of zero or less collapses the column to no width at all; it keeps its place and
    // its field, and the next width set brings it back.
    void SetColumnWidthAt(int visualIndex, int width);

    // The current column by where it stands (-1 when there is none) and the field it shows.
    int SelectedIndex() const;
    TField *SelectedField() const;

    // Whether the cell editor is open, and the editor itself (nullptr when closed).
    bool EditorMode() const;
    QLineEdit *InplaceEditor() const;

    // Writes the cell editor's text into the field when the user changed it. The table asks
    // for this before it ends a pending edit; a window calls it before it closes.
    void UpdateData();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TADOTable *table() const;
    void connectTable();

    bool handleKey(QKeyEvent &event);
    bool editorKey(QKeyEvent &event);
    bool runGuardedKey(QKeyEvent &event);
    void priorRow();
    void nextRow();
    void priorCell();
    void nextCell();
    void moveToRow(int row);
    void moveToColumn(int visualIndex);
    void clickCell(const QModelIndex &index);
    void enter();
    void escape();
    void confirmDelete();
    void typeText(const QString &text);

    bool beginEditing();
    void openEditor();
    void hideEditor();
    void editorTextEdited();
    bool editorHoldsTyping() const;
    bool onUnchangedNewRecord() const;

    int shownRows() const;
    int topShownRow() const;
    int lowestShownRow() const;
    // The current record's row counted from the top row on screen; -1 when there is none.
    int currentScreenRow() const;

    // The vertical scroll bar goes through records: it shows the current record's place in the
    // view and moves the current record.
    RecordPlace recordPlace() const;
    void moveByBar(int distance);
    void jumpByBar(int record);
    void updateRecordBar();

    // Puts the view's cursor on the table's current record and scrolls it into view. A command
    // that walks the view (the export moves through every record) must not pay for that at
    // every step: moves that the grid did not make itself are followed once the loop is idle.
    void followCurrentRecord();
    void followCurrentRecordLater();
    void saveColumnLayout();
    void restoreColumnLayout();
    void keepScreenRow();
    void applyDefaultWidths(bool keepSetWidths);
    void columnResized(int logicalIndex);
    void applyFontMetrics();

    GridModel *model_;
    GridDelegate *delegate_;
    IndicatorColumn *indicator_;
    RecordScrollBar *recordBar_;
    QPointer<TDataSource> dataSource_;
    QPointer<TADOTable> table_;

    // The current column as a model column; the current row is always the table's RecNo().
    int currentColumn_ = -1;
    // Per model column: whether the width was set by the program or the user (else it follows
    // the display-width rule, and is recomputed when the font changes).
    std::vector<bool> widthSet_;
    // The column order and widths across a reset of the table's view (new order or filter).
    std::vector<int> savedOrder_;
    std::vector<int> savedWidths_;
    // The screen row of the current record before the reset, which it keeps afterwards as far
    // as the records before it allow (-1: none).
    int savedScreenRow_ = -1;
    bool applyingLayout_ = false;
    bool followPending_ = false;
};
