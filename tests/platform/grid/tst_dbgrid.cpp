// The data-aware grid driven as a user drives it, by keys and clicks delivered to whatever has
// the focus, over a real SQLite file: what the table's state and current record are afterwards,
// what the grid shows and what the file holds.
#include "GridFixture.h"
#include "platform/application/MessageBoxes.h"
#include "platform/application/TApplication.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/RecordScrollBar.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <deque>
#include <optional>

namespace {

// The boxes of the running test, recorded and answered.
std::optional<BoxRecorder> recorder;

// What ShownA() and Stored() give for three untouched records. An expectation that uses them says
// that the view, or the file, is as it was at the start.
const QStringList kShown3 = {"a1", "a2", "a3"};
const QStringList kStored3 = {"a1:b1", "a2:b2", "a3:b3"};

// Turns the state into the word used in the data tables, so a failed comparison prints a readable
// name. A value outside the four gives an empty string, which matches none of the expected words.
QString StateName(TDataSetState state)
{
    switch (state) {
    case dsInactive:
        return QStringLiteral("closed");
    case dsBrowse:
        return QStringLiteral("browse");
    case dsEdit:
        return QStringLiteral("edit");
    case dsInsert:
        return QStringLiteral("insert");
    }
    return {};
}

// Looks the focus up anew at each call, because a key may open or close the cell editor and so
// move the focus. The grid is the fallback when no widget has it.
QWidget *KeyTarget(TDBGrid *grid)
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : grid;
}

// Takes the column by where it stands and converts it to the model's column, as the two differ
// once a title has been dragged. The point is in viewport coordinates, so clicks have to be sent
// to the viewport.
QPoint CellCentre(TDBGrid *grid, int row, int visualColumn)
{
    const int column = grid->horizontalHeader()->logicalIndex(visualColumn);
    return grid->visualRect(grid->model()->index(row, column)).center();
}

// Gives null when the vertical scroll bar is of another class.
RecordScrollBar *RecordBar(TDBGrid *grid)
{
    return qobject_cast<RecordScrollBar *>(grid->verticalScrollBar());
}

// Turns the mouse wheel over `surface` by `delta` (120 is one notch; positive turns away from
// the user, upwards).
void TurnWheel(QWidget *surface, int delta)
{
    const QPointF at(5, 20);
    // Only the angle delta is filled in; the pixel delta stays null, so a receiver has to work
    // from the 120-per-notch value.
    QWheelEvent turn(at, surface->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &turn);
}

// Drags the bar's thumb by its middle to the top or bottom end of the bar.
void DragThumb(RecordScrollBar *bar, bool toEnd)
{
    // The part rectangles are read before the press, while the thumb still stands at rest. The
    // target lies 40 pixels beyond the groove, so the thumb is pushed against its end whatever its
    // height and whatever rounding the bar does.
    const QPoint from = bar->PartRect(QStyle::SC_ScrollBarSlider).center();
    const QRect groove = bar->PartRect(QStyle::SC_ScrollBarGroove);
    const QPointF to(from.x(), toEnd ? groove.bottom() + 40 : groove.top() - 40);
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // The move names the left button as held down, which is what makes it a drag and not a hover.
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to.toPoint());
}

// One step of a user: "type:<text>" types characters one by one, "click:<row>,<column>" clicks
// a cell (column by where it stands), "wheel:<delta>" turns the wheel over the cells
// ("markwheel:<delta>" over the indicator column),
// "bar:<part>" clicks a part of the vertical scroll bar (up, down, pageup, pagedown),
// "thumb:<start|end>" drags its thumb to one end; anything else is a key as QKeySequence spells it.
void Press(TDBGrid *grid, const QString &step)
{
    // The prefix is matched at the start of the step only, so "markwheel:" does not land here.
    // mid(6) leaves the signed delta, for example -120.
    if (step.startsWith(QLatin1String("wheel:"))) {
        TurnWheel(grid->viewport(), step.mid(6).toInt());
        return;
    }
    if (step.startsWith(QLatin1String("markwheel:"))) {
        TurnWheel(grid->verticalHeader()->viewport(), step.mid(10).toInt());
        return;
    }
    if (step.startsWith(QLatin1String("bar:"))) {
        const QString part = step.mid(4);
        // Any part other than up, down and pageup falls through to the page area below the thumb,
        // a misspelt name included.
        const QStyle::SubControl control = part == u"up"       ? QStyle::SC_ScrollBarSubLine
                                           : part == u"down"   ? QStyle::SC_ScrollBarAddLine
                                           : part == u"pageup" ? QStyle::SC_ScrollBarSubPage
                                                               : QStyle::SC_ScrollBarAddPage;
        // The part's rectangle is asked for at the moment of the click, since the page areas
        // change as the thumb moves.
        QTest::mouseClick(RecordBar(grid), Qt::LeftButton, {}, RecordBar(grid)->PartRect(control).center());
        return;
    }
    if (step.startsWith(QLatin1String("thumb:"))) {
        DragThumb(RecordBar(grid), step.mid(6) == u"end");
        return;
    }
    if (step.startsWith(QLatin1String("type:"))) {
        // The target is looked up for each character: in "type:xy" the x may open an editor, and
        // the y then has to go where the focus went.
        for (const QChar ch : step.mid(5))
            TypeText(KeyTarget(grid), QString(ch));
        return;
    }
    if (step.startsWith(QLatin1String("click:"))) {
        // Both numbers are required: "click:2,1" is the third record shown in the view and the
        // second column from the left.
        const QStringList cell = step.mid(6).split(u',');
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          CellCentre(grid, cell[0].toInt(), cell[1].toInt()));
        return;
    }
    // Only the first key combination counts. "Ctrl+PgDown" becomes the PageDown key with the Ctrl
    // modifier.
    const QKeyCombination key = QKeySequence::fromString(step)[0];
    QTest::keyClick(KeyTarget(grid), key.key(), key.keyboardModifiers());
}

void PressAll(TDBGrid *grid, const QStringList &steps)
{
    for (const QString &step : steps)
        Press(grid, step);
}

// Asks the model which mark the row has, independently of the painting, which IndicatorPicture()
// captures.
int Indicator(TDBGrid *grid, int row)
{
    return grid->model()->headerData(row, Qt::Vertical, GridModel::IndicatorRole).toInt();
}

// Grabs just this row's section of the indicator column. The section's position already allows for
// scrolling, so the row has to be on the screen for its picture to mean anything.
QImage IndicatorPicture(TDBGrid *grid, int row)
{
    QHeaderView *indicator = grid->verticalHeader();
    const QRect section(0, indicator->sectionViewportPosition(row), indicator->width(),
                        indicator->sectionSize(row));
    return indicator->viewport()->grab(section).toImage();
}

// Rows whose whole height, lines included, lies inside the grid's data area.
int LowestWholeRow(TDBGrid *grid)
{
    // Starts at the top row shown and steps down while the next row's bottom edge still fits. With
    // rows of 18 pixels in a viewport of 270, starting from row 0, it stops at row 14, whose
    // bottom edge is at 270 exactly. An empty view gives -1, as rowAt() finds no row and the loop
    // does not run.
    int row = grid->rowAt(0);
    while (row + 1 < grid->model()->rowCount() &&
           grid->rowViewportPosition(row + 1) + grid->rowHeight(row + 1) <= grid->viewport()->height())
        ++row;
    return row;
}

} // namespace

// Each slot ending in _data supplies the rows for the test of the same name, and QTest runs init()
// and cleanup() around every row. The tests build their own GridFixture, hence a new file and
// window, so no row depends on what an earlier one stored. Most follow one pattern: open, send
// steps through Press(), then compare the table, the grid and the file.
class TestDBGrid : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keys_data();
    void keys();
    void pagingFollowsTheRowsShown();
    void sortKeepsTheCurrentRecordsScreenRow_data();
    void sortKeepsTheCurrentRecordsScreenRow();
    void scrollBarShowsTheCurrentRecord();
    void scrollBarAndWheelMoveThroughRecords_data();
    void scrollBarAndWheelMoveThroughRecords();
    void refusedStoreIsReportedAndKeepsEditing_data();
    void refusedStoreIsReportedAndKeepsEditing();
    void typingReachesTheFieldBeforeTheTableEndsTheEdit_data();
    void typingReachesTheFieldBeforeTheTableEndsTheEdit();
    void cellEditorTakesAtMostTheFieldSize_data();
    void cellEditorTakesAtMostTheFieldSize();
    void ctrlDeleteAsksFirst_data();
    void ctrlDeleteAsksFirst();
    void typingWithoutAutoEditChangesNothing();

    void columnsComeFromVisibleFields();
    void columnWidthsFollowDisplayWidthAndFont();
    void movedColumnKeepsItsField();
    void widthZeroOrLessCollapsesTheColumn();
    void clicksSelectAndOpenTheEditor();
    void doubleClickOnTheTitlesAddsNothing_data();
    void doubleClickOnTheTitlesAddsNothing();
    void indicatorMarksTheCurrentRecord();
    void cellsAreCream();
    void closedTableShowsNothingAndIgnoresKeys();
    void largeTableHasNoPerRowObjects();
};

void TestDBGrid::init()
{
    // A new recorder for each row means that a count of boxes covers that row alone.
    recorder.emplace();
}

void TestDBGrid::cleanup()
{
    // QTest calls this even when a check has failed and left the test early, so the recorder does
    // not outlive its row.
    recorder.reset();
}

// Each row gives the number of records and the steps, then what must hold afterwards. recNo counts
// from 0 and is -1 when there is no current record; column is counted as the columns stand on the
// screen. "shown" is column A in the view and "stored" is the file, and the two differ while an
// edit or a new record is pending.
void TestDBGrid::keys_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("editorOpen");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("stored");

    // A new record shows up in the view as a row with an empty A before anything is written to the
    // file.
    const QStringList appended = kShown3 + QStringList{""};

    QTest::newRow("Down moves to the next record")
        << 3 << QStringList{"Down"} << "browse" << 1 << 0 << false << false << kShown3 << kStored3;
    QTest::newRow("Up on the first record stays")
        << 3 << QStringList{"Up"} << "browse" << 0 << 0 << false << false << kShown3 << kStored3;
    // Position 3 is one past the three stored records. The file keeps its three until the new
    // record is filled in and left.
    QTest::newRow("Down on the last record appends") << 3 << QStringList{"Ctrl+End", "Down"} << "insert" << 3
                                                     << 0 << false << false << appended << kStored3;
    QTest::newRow("Esc removes the appended record")
        << 3 << QStringList{"Ctrl+End", "Down", "Esc"} << "browse" << 2 << 0 << false << false << kShown3
        << kStored3;
    // Leaving an untouched new record stores nothing: its row vanishes and the last real record,
    // at 2, is current again.
    QTest::newRow("Up drops an unchanged appended record")
        << 3 << QStringList{"Ctrl+End", "Down", "Up"} << "browse" << 2 << 0 << false << false << kShown3
        << kStored3;
    // Without this rule, holding Down at the end would pile up empty records.
    QTest::newRow("Down on an unchanged appended record does nothing")
        << 3 << QStringList{"Ctrl+End", "Down", "Down"} << "insert" << 3 << 0 << false << false << appended
        << kStored3;
    // Now there is typed text, so leaving the record stores it. B was not filled in, hence "n:"
    // with nothing after the colon.
    QTest::newRow("typing into the appended record, then Up stores it")
        << 3 << QStringList{"Ctrl+End", "Down", "type:n", "Up"} << "browse" << 2 << 0 << false << false
        << QStringList{"a1", "a2", "a3", "n"} << kStored3 + QStringList{"n:"};
    // One key does two things in order: it stores zz in the third record, then opens a new one at
    // position 3. The file must show the first without the second.
    QTest::newRow("Down while editing the last record stores it, then appends")
        << 3 << QStringList{"Ctrl+End", "type:zz", "Down"} << "insert" << 3 << 0 << false << false
        << QStringList{"a1", "a2", "zz", ""} << QStringList{"a1:b1", "a2:b2", "zz:b3"};

    // Typed characters stay in the cell editor until something writes them to the field. The table
    // is already in the edit state, but Modified is false and the model still gives a1.
    QTest::newRow("typed text is not Modified yet")
        << 3 << QStringList{"type:xy"} << "edit" << 0 << 0 << false << true << kShown3 << kStored3;
    QTest::newRow("typing, then Down stores")
        << 3 << QStringList{"type:xy", "Down"} << "browse" << 1 << 0 << false << false
        << QStringList{"xy", "a2", "a3"} << QStringList{"xy:b1", "a2:b2", "a3:b3"};
    // The letters have to survive the way into the file and back, where Stored() reads them as
    // UTF-8.
    QTest::newRow("Cyrillic typing, then Down stores")
        << 3 << QStringList{"type:Жёж", "Down"} << "browse" << 1 << 0 << false << false
        << QStringList{"Жёж", "a2", "a3"} << QStringList{"Жёж:b1", "a2:b2", "a3:b3"};
    // Enter carries the text from the editor to the field only. The view shows xy, while the file
    // holds a1 until the record is posted.
    QTest::newRow("Enter writes the text and closes the editor")
        << 3 << QStringList{"type:xy", "Return"} << "edit" << 0 << 0 << true << false
        << QStringList{"xy", "a2", "a3"} << kStored3;
    // Opening the editor does not by itself put the table into the edit state; the first change of
    // the text does.
    QTest::newRow("Enter opens a closed editor")
        << 3 << QStringList{"Return"} << "browse" << 0 << 0 << false << true << kShown3 << kStored3;
    QTest::newRow("F2 opens the editor without editing")
        << 3 << QStringList{"F2"} << "browse" << 0 << 0 << false << true << kShown3 << kStored3;
    // The result is z and not a1z: the first character typed replaces the whole of the old text.
    QTest::newRow("typing into an editor opened by F2 replaces the text")
        << 3 << QStringList{"F2", "type:z", "Down"} << "browse" << 1 << 0 << false << false
        << QStringList{"z", "a2", "a3"} << QStringList{"z:b1", "a2:b2", "a3:b3"};
    // Esc works in two stages. The first drops the editor's text and closes the editor but leaves
    // the table in the edit state; the next one cancels that edit.
    QTest::newRow("Esc puts typed text back")
        << 3 << QStringList{"type:xy", "Esc"} << "edit" << 0 << 0 << false << false << kShown3 << kStored3;
    QTest::newRow("a second Esc cancels the edit") << 3 << QStringList{"type:xy", "Esc", "Esc"} << "browse"
                                                   << 0 << 0 << false << false << kShown3 << kStored3;
    // Enter has closed the editor already, so a single Esc goes straight to cancelling the edit,
    // and A returns from xy to a1.
    QTest::newRow("Esc after Enter cancels the written value")
        << 3 << QStringList{"type:xy", "Return", "Esc"} << "browse" << 0 << 0 << false << false << kShown3
        << kStored3;

    QTest::newRow("Tab moves to the next column")
        << 3 << QStringList{"Tab"} << "browse" << 0 << 1 << false << false << kShown3 << kStored3;
    // Moving within the record writes the field and so sets Modified, but does not post. Compare
    // Down after the same typing, which does.
    QTest::newRow("Tab writes the typing; the record stays in editing")
        << 3 << QStringList{"type:xy", "Tab"} << "edit" << 0 << 1 << true << false
        << QStringList{"xy", "a2", "a3"} << kStored3;
    // End goes to column 2, the last, so Tab wraps to column 0 of the next record.
    QTest::newRow("Tab past the last column goes to the next record")
        << 3 << QStringList{"End", "Tab"} << "browse" << 1 << 0 << false << false << kShown3 << kStored3;
    // At the very last cell Tab acts as Down does there: a new record opens, with its first column
    // selected.
    QTest::newRow("Tab past the last column of the last record appends")
        << 3 << QStringList{"Ctrl+End", "End", "Tab"} << "insert" << 3 << 0 << false << false << appended
        << kStored3;
    // The wrap works backwards too: from record 1, column 0, to record 0, column 2.
    QTest::newRow("Shift+Tab before the first column goes to the previous record")
        << 3 << QStringList{"Down", "Shift+Tab"} << "browse" << 0 << 2 << false << false << kShown3
        << kStored3;
    QTest::newRow("Shift+Tab on the very first cell stays")
        << 3 << QStringList{"Shift+Tab"} << "browse" << 0 << 0 << false << false << kShown3 << kStored3;

    QTest::newRow("Right, Right, Left") << 3 << QStringList{"Right", "Right", "Left"} << "browse" << 0 << 1
                                        << false << false << kShown3 << kStored3;
    // Two steps reach column 2 and the other two change nothing. Unlike Tab, the arrow does not
    // wrap to the next record.
    QTest::newRow("Right stops at the last column")
        << 3 << QStringList{"Right", "Right", "Right", "Right"} << "browse" << 0 << 2 << false << false
        << kShown3 << kStored3;
    QTest::newRow("End") << 3 << QStringList{"End"} << "browse" << 0 << 2 << false << false << kShown3
                         << kStored3;
    QTest::newRow("End, Home") << 3 << QStringList{"End", "Home"} << "browse" << 0 << 0 << false << false
                               << kShown3 << kStored3;
    QTest::newRow("Ctrl+Right") << 3 << QStringList{"Ctrl+Right"} << "browse" << 0 << 2 << false << false
                                << kShown3 << kStored3;
    QTest::newRow("Ctrl+Right, Ctrl+Left") << 3 << QStringList{"Ctrl+Right", "Ctrl+Left"} << "browse" << 0
                                           << 0 << false << false << kShown3 << kStored3;
    QTest::newRow("Ctrl+End") << 3 << QStringList{"Ctrl+End"} << "browse" << 2 << 0 << false << false
                              << kShown3 << kStored3;
    QTest::newRow("Ctrl+End, Ctrl+Home") << 3 << QStringList{"Ctrl+End", "Ctrl+Home"} << "browse" << 0 << 0
                                         << false << false << kShown3 << kStored3;
    // All three records fit in the window, so the lowest one shown is also the last.
    // pagingFollowsTheRowsShown() tells the two apart with 100 records.
    QTest::newRow("Ctrl+Down to the lowest record shown")
        << 3 << QStringList{"Ctrl+Down"} << "browse" << 2 << 0 << false << false << kShown3 << kStored3;
    QTest::newRow("Ctrl+PgDown to the lowest record shown")
        << 3 << QStringList{"Ctrl+PgDown"} << "browse" << 2 << 0 << false << false << kShown3 << kStored3;
    QTest::newRow("Ctrl+Up to the topmost record shown")
        << 3 << QStringList{"Ctrl+End", "Ctrl+Up"} << "browse" << 0 << 0 << false << false << kShown3
        << kStored3;
    QTest::newRow("Ctrl+PgUp to the topmost record shown")
        << 3 << QStringList{"Ctrl+End", "Ctrl+PgUp"} << "browse" << 0 << 0 << false << false << kShown3
        << kStored3;

    // The new record takes the current one's place at 1 and pushes a2 down to row 2, whereas Down
    // at the end adds its record after the last.
    QTest::newRow("Insert puts a new record above the current one")
        << 3 << QStringList{"Down", "Ins"} << "insert" << 1 << 0 << false << false
        << QStringList{"a1", "", "a2", "a3"} << kStored3;
    QTest::newRow("Esc removes the inserted record") << 3 << QStringList{"Down", "Ins", "Esc"} << "browse"
                                                     << 1 << 0 << false << false << kShown3 << kStored3;
    // When the empty row goes, a2 slides back from row 2 to row 1. The current record is therefore
    // a2 at position 1, although the key was Down.
    QTest::newRow("Down leaves an unchanged inserted record, which is dropped")
        << 3 << QStringList{"Down", "Ins", "Down"} << "browse" << 1 << 0 << false << false << kShown3
        << kStored3;
    // The view keeps the stored record where it was inserted, at row 1, and Down goes on to a2 at
    // row 2. In the file it comes last, because Stored() orders by Key and the newest record has
    // the highest one.
    QTest::newRow("typing into an inserted record, then Down stores it")
        << 3 << QStringList{"Down", "Ins", "type:new", "Down"} << "browse" << 2 << 0 << false << false
        << QStringList{"a1", "new", "a2", "a3"} << kStored3 + QStringList{"new:"};

    // With no record to edit, the first character opens a new one. The q is still only in the
    // editor, so the single row shows an empty A and the file is empty.
    QTest::newRow("typing into an empty view starts a new record")
        << 0 << QStringList{"type:q"} << "insert" << 0 << 0 << false << true << QStringList{""}
        << QStringList{};
    // The same step on a stored and then a new record: q is written as record 0, and the empty
    // record after it is current at 1.
    QTest::newRow("the typed new record is stored by Down, which appends another")
        << 0 << QStringList{"type:q", "Down"} << "insert" << 1 << 0 << false << false << QStringList{"q", ""}
        << QStringList{"q:"};
    // Only typing starts a record in an empty view; Down leaves it with no current record.
    QTest::newRow("Down on an empty view does nothing") << 0 << QStringList{"Down"} << "browse" << -1 << 0
                                                        << false << false << QStringList{} << QStringList{};

    // This click only selects the cell. Opening the editor takes a click on the cell that is
    // already current.
    QTest::newRow("a click on another record moves there")
        << 3 << QStringList{"click:2,1"} << "browse" << 2 << 1 << false << false << kShown3 << kStored3;
    // A click away from the record ends the edit just as Down does, so xy is in the file
    // afterwards.
    QTest::newRow("a click on another record stores the typing")
        << 3 << QStringList{"type:xy", "click:1,0"} << "browse" << 1 << 0 << false << false
        << QStringList{"xy", "a2", "a3"} << QStringList{"xy:b1", "a2:b2", "a3:b3"};
    // The record is the same, so the text goes to the field and no further: Modified is true and
    // the file still has a1.
    QTest::newRow("a click on another column of the record keeps the edit")
        << 3 << QStringList{"type:xy", "click:0,1"} << "edit" << 0 << 1 << true << false
        << QStringList{"xy", "a2", "a3"} << kStored3;
}

void TestDBGrid::keys()
{
    QFETCH(int, records);
    QFETCH(QStringList, steps);
    GridFixture f(records);
    QVERIFY(f.Open());

    PressAll(f.grid, steps);

    // QTEST compares with the data column of the given name, so these names have to match those
    // declared in keys_data().
    QTEST(StateName(f.table.State()), "state");
    QTEST(f.table.RecNo(), "recNo");
    QTEST(f.grid->SelectedIndex(), "column");
    QTEST(f.table.Modified(), "modified");
    QTEST(f.grid->EditorMode(), "editorOpen");
    QTEST(f.ShownA(), "shown");
    QTEST(f.Stored(), "stored");
    // The grid's current row and the table's record have to agree in every case, the empty view
    // included, where both are -1.
    QCOMPARE(f.grid->currentIndex().row(), f.table.RecNo());
    // None of these steps may bring up a message; a store refused by the database would show here.
    QCOMPARE(recorder->Boxes().size(), size_t(0));
}

void TestDBGrid::pagingFollowsTheRowsShown()
{
    GridFixture f(100);
    QVERIFY(f.Open());
    // The top row is 0 at this point, so the lowest whole row's index plus one is the number of
    // rows shown.
    const int shown = LowestWholeRow(f.grid) + 1;
    // Fewer than 50 rows means that two pages down, at most 98, still stay within the 100 records.
    QVERIFY(shown > 2 && shown < 50);

    // A page is as many records as whole rows are shown. With 15 rows the record goes from 0 to
    // 15, to 30, and back to 15.
    Press(f.grid, "PgDown");
    QCOMPARE(f.table.RecNo(), shown);
    Press(f.grid, "PgDown");
    QCOMPARE(f.table.RecNo(), 2 * shown);
    QCOMPARE(LowestWholeRow(f.grid), 2 * shown); // the view followed the current record
    Press(f.grid, "PgUp");
    QCOMPARE(f.table.RecNo(), shown);

    // The top row is remembered because the next three keys may move the record within the rows on
    // the screen but may not scroll them.
    const int top = f.grid->rowAt(0);
    Press(f.grid, "Ctrl+PgDown");
    QCOMPARE(f.table.RecNo(), LowestWholeRow(f.grid));
    Press(f.grid, "Ctrl+Up");
    QCOMPARE(f.table.RecNo(), top);
    Press(f.grid, "Ctrl+Down");
    QCOMPARE(f.table.RecNo(), LowestWholeRow(f.grid));
    QCOMPARE(f.grid->rowAt(0), top); // moving within the rows shown scrolls nothing
}

void TestDBGrid::sortKeepsTheCurrentRecordsScreenRow_data()
{
    QTest::addColumn<QStringList>("steps");
    // The current record's row on the screen afterwards: from the top row, or when negative from
    // the lowest whole row (-1), which at the end of the view is the last record's.
    QTest::addColumn<int>("screenRow");
    // Three pages bring the view away from both ends. Ctrl+Up then picks the top row shown, and
    // two Downs put the current record at screen row 2.
    QTest::newRow("mid-screen, records enough on both sides")
        << QStringList{"PgDown", "PgDown", "PgDown", "Ctrl+Up", "Down", "Down"} << 2;
    // Record 99 becomes row 0. Nothing stands before it, so the view can only show it at the top.
    QTest::newRow("too few records before it") << QStringList{"Ctrl+End"} << 0;
    // Record 2 becomes row 97, with only 98 and 99 after it. The view ends at 99, so the record is
    // third from the bottom, -3.
    QTest::newRow("too few records after it") << QStringList{"Down", "Down"} << -3;
    // Record 0 becomes row 99, the last, which can stand no higher than the lowest whole row.
    QTest::newRow("the first record becomes the last") << QStringList{} << -1;
}

// B runs down as A runs up, so ordering by B turns the view round: the record at row r goes to
// row 99 - r. The current record stays current and keeps its screen row where it can.
void TestDBGrid::sortKeepsTheCurrentRecordsScreenRow()
{
    QFETCH(QStringList, steps);
    QFETCH(int, screenRow);
    GridFixture f(100);
    // Keys 1 to 100 give b999 down to b900. All have three digits, so ordering them as text is the
    // same as ordering them as numbers.
    f.Execute(QStringLiteral("UPDATE Main SET B = 'b' || (1000 - Key)"));
    QVERIFY(f.Open());
    const int shown = LowestWholeRow(f.grid) + 1;
    // More than four rows are needed for the third row from the top and the third from the bottom
    // to be different places.
    QVERIFY(shown > 4 && shown < 45);
    PressAll(f.grid, steps);
    // Lets queued view updates run, so that the order is changed from a settled view.
    QCoreApplication::processEvents();
    const int before = f.table.RecNo();
    const QString current = f.A->AsString();

    f.table.SetIndexFieldNames(QStringLiteral("B"));
    QCoreApplication::processEvents();
    // The record is found again at its mirrored place, for example 97 for record 2, and the value
    // of A shows that it really is the same record.
    QCOMPARE(f.table.RecNo(), 99 - before);
    QCOMPARE(f.A->AsString(), current);
    QCOMPARE(f.grid->currentIndex().row(), f.table.RecNo());
    // Negative expectations count from -1, so that the lowest row differs from the top row's 0.
    // Adding 1 turns them into a distance: -3 becomes -2, which is 97 - 99.
    if (screenRow >= 0)
        QCOMPARE(f.table.RecNo() - f.grid->rowAt(0), screenRow);
    else
        QCOMPARE(f.table.RecNo() - LowestWholeRow(f.grid), screenRow + 1);
    QVERIFY(f.grid->viewport()->rect().contains(f.grid->visualRect(f.grid->currentIndex())));
}

// The thumb stands at the current record's place in the view, not at the top row's.
void TestDBGrid::scrollBarShowsTheCurrentRecord()
{
    GridFixture f(100);
    QVERIFY(f.Open());
    RecordScrollBar *bar = RecordBar(f.grid);
    QVERIFY(bar && bar->isVisible());
    const QRect groove = bar->PartRect(QStyle::SC_ScrollBarGroove);
    auto thumb = [bar] { return bar->PartRect(QStyle::SC_ScrollBarSlider); };
    QCOMPARE(thumb().top(), groove.top());

    Press(f.grid, "Ctrl+Down"); // the lowest row shown: the rows stay, the record moves
    // The rows have not scrolled, so a bar that followed the top row would still have its thumb at
    // the start. The check below expects it to have moved.
    QCOMPARE(f.grid->rowAt(0), 0);
    const int lowest = f.table.RecNo();
    QVERIFY(lowest > 2);
    // The travel is how far the thumb's top can go. Record r of 100 stands at travel * r / 99,
    // because record 99 is at the very bottom: with a travel of 200, record 50 stands at 101. One
    // pixel either way is allowed for rounding.
    const int travel = groove.height() - thumb().height();
    QVERIFY(std::abs(thumb().top() - groove.top() - travel * lowest / 99) <= 1);

    // The record is moved by the table here and not by a key, and the bar has to follow all the
    // same.
    f.table.SetRecNo(50);
    QCoreApplication::processEvents();
    QVERIFY(std::abs(thumb().top() - groove.top() - travel * 50 / 99) <= 1);
    Press(f.grid, "Ctrl+End");
    QCOMPARE(thumb().bottom(), groove.bottom());

    // Two records that both fit on the screen still give the bar; one record gives none.
    GridFixture two(2);
    QVERIFY(two.Open());
    QVERIFY(RecordBar(two.grid)->isVisible());
    // The second of two records is the last, so the thumb has to reach the bottom although there
    // is nothing to scroll.
    Press(two.grid, "Down");
    QCOMPARE(RecordBar(two.grid)->PartRect(QStyle::SC_ScrollBarSlider).bottom(),
             RecordBar(two.grid)->PartRect(QStyle::SC_ScrollBarGroove).bottom());
    GridFixture one(1);
    QVERIFY(one.Open());
    QVERIFY(!RecordBar(one.grid)->isVisible());
}

void TestDBGrid::scrollBarAndWheelMoveThroughRecords_data()
{
    QTest::addColumn<QStringList>("steps");
    // Pages are kept apart from records because the number of rows shown is known only once the
    // window is up. The test expects pages * shown + records.
    QTest::addColumn<int>("pages");   // the current record afterwards: so many pages of rows
    QTest::addColumn<int>("records"); // ... and so many records more
    QTest::addColumn<QString>("firstStored");

    const QString untouched = QStringLiteral("a1:b1");
    QTest::newRow("wheel, one notch down") << QStringList{"wheel:-120"} << 0 << 1 << untouched;
    QTest::newRow("wheel, three notches at once") << QStringList{"wheel:-360"} << 0 << 3 << untouched;
    // Turns smaller than a notch are added up: -60 moves nothing by itself, and two of them make
    // one record.
    QTest::newRow("wheel, two half notches") << QStringList{"wheel:-60", "wheel:-60"} << 0 << 1 << untouched;
    QTest::newRow("wheel over the indicator column") << QStringList{"markwheel:-120"} << 0 << 1 << untouched;
    QTest::newRow("wheel up at the first record") << QStringList{"wheel:120"} << 0 << 0 << untouched;
    QTest::newRow("wheel up from the last") << QStringList{"Ctrl+End", "wheel:120"} << 0 << 98 << untouched;
    // The Down key would open a new record here. The wheel stops at 99, and the row count checked
    // in the test stays 100.
    QTest::newRow("wheel past the last appends nothing")
        << QStringList{"Ctrl+End", "wheel:-240"} << 0 << 99 << untouched;
    QTest::newRow("down arrow") << QStringList{"bar:down"} << 0 << 1 << untouched;
    QTest::newRow("up arrow") << QStringList{"Ctrl+End", "bar:up"} << 0 << 98 << untouched;
    QTest::newRow("page area below the thumb") << QStringList{"bar:pagedown"} << 1 << 0 << untouched;
    // One page up from the last record: with 15 rows shown this is -15 + 99 = 84.
    QTest::newRow("page area above the thumb")
        << QStringList{"Ctrl+End", "bar:pageup"} << -1 << 99 << untouched;
    QTest::newRow("thumb dragged to the end") << QStringList{"thumb:end"} << 0 << 99 << untouched;
    QTest::newRow("thumb dragged to the start")
        << QStringList{"Ctrl+End", "thumb:start"} << 0 << 0 << untouched;
    // Moving by the wheel or the bar leaves the record as a key would, so the typed z is posted to
    // the file first.
    QTest::newRow("wheel ends the pending edit") << QStringList{"type:z", "wheel:-120"} << 0 << 1 << "z:b1";
    QTest::newRow("arrow ends the pending edit") << QStringList{"type:z", "bar:down"} << 0 << 1 << "z:b1";
}

// Every move of the bar or the wheel moves the current record, and the rows follow it, so it
// never leaves the screen.
void TestDBGrid::scrollBarAndWheelMoveThroughRecords()
{
    QFETCH(QStringList, steps);
    QFETCH(int, pages);
    QFETCH(int, records);
    QFETCH(QString, firstStored);
    GridFixture f(100);
    QVERIFY(f.Open());
    const int shown = LowestWholeRow(f.grid) + 1;

    PressAll(f.grid, steps);
    QCoreApplication::processEvents();
    QCOMPARE(f.table.RecNo(), pages * shown + records);
    QCOMPARE(f.grid->currentIndex().row(), f.table.RecNo());
    QVERIFY(f.grid->viewport()->rect().contains(f.grid->visualRect(f.grid->currentIndex())));
    // The state and the row count together show that no move left an edit open or added a record.
    QCOMPARE(f.table.State(), dsBrowse);
    QCOMPARE(f.table.RowCount(), 100);
    // value(0) gives an empty string when the file has no records, so that case fails the
    // comparison instead of reading past the list.
    QCOMPARE(f.Stored().value(0), firstStored);
    QCOMPARE(recorder->Boxes().size(), size_t(0));
}

// Each row is one way of leaving the record, which forces the table to post it. The typing is in
// the last column, so a single Tab is enough to go to the next record.
void TestDBGrid::refusedStoreIsReportedAndKeepsEditing_data()
{
    QTest::addColumn<QStringList>("leave");
    QTest::newRow("Down") << QStringList{"Down"};
    QTest::newRow("Tab past the last column") << QStringList{"Tab"};
    QTest::newRow("Ctrl+End") << QStringList{"Ctrl+End"};
    QTest::newRow("Insert") << QStringList{"Ins"};
    QTest::newRow("a click on another record") << QStringList{"click:2,0"};
}

// Comment takes 10 characters in the grid, but the database holds it to 3.
void TestDBGrid::refusedStoreIsReportedAndKeepsEditing()
{
    QFETCH(QStringList, leave);
    GridFixture f;
    QVERIFY(f.Open());
    // The message box is expected to carry the application's title as its caption, so the title is
    // set before the store is refused.
    Application->SetTitle(QStringLiteral("Grid test"));

    // End selects Comment, and "long" has 4 characters: the editor accepts them, but the CHECK in
    // the file allows 3. The refusal therefore comes only when the record is posted.
    PressAll(f.grid, QStringList{"End", "type:long"} + leave);

    // Exactly one box: the refused step has to be given up, not tried a second time on the way.
    QCOMPARE(recorder->Boxes().size(), size_t(1));
    QVERIFY2(recorder->Boxes()[0].text.contains(QLatin1String("CHECK constraint failed")),
             qPrintable(recorder->Boxes()[0].text));
    QCOMPARE(recorder->Boxes()[0].caption, QStringLiteral("Grid test"));
    QCOMPARE(recorder->Boxes()[0].style, unsigned(MB_OK | MB_ICONERROR));
    // The move is called off as a whole. The table stays in the edit state on record 0, with the
    // text already in the field, so the user can correct it, while the file keeps its old values.
    QCOMPARE(f.table.State(), dsEdit);
    QCOMPARE(f.table.RecNo(), 0);
    QVERIFY(f.table.Modified());
    QCOMPARE(f.Comment->AsString(), QStringLiteral("long"));
    QCOMPARE(f.Stored(), kStored3);
    QCOMPARE(f.grid->currentIndex().row(), 0);
    // The selection is back on Comment with its editor open on the refused text, even after
    // Ctrl+End or a click on another cell.
    QCOMPARE(f.grid->SelectedIndex(), 2);
    QVERIFY(f.grid->EditorMode());
    QCOMPARE(f.grid->InplaceEditor()->text(), QStringLiteral("long"));
    // For the Insert row this shows that no new record was added once the post had failed.
    QCOMPARE(f.table.RowCount(), 3);
}

void TestDBGrid::typingReachesTheFieldBeforeTheTableEndsTheEdit_data()
{
    // Selects the branch of the switch in the test; each branch ends the edit in a different way.
    QTest::addColumn<int>("ending");
    QTest::newRow("the window writes it, then posts") << 0;
    QTest::newRow("the table ends the edit") << 1;
    QTest::newRow("a new order") << 2;
    QTest::newRow("a new record from a command") << 3;
}

void TestDBGrid::typingReachesTheFieldBeforeTheTableEndsTheEdit()
{
    QFETCH(int, ending);
    GridFixture f;
    QVERIFY(f.Open());
    Press(f.grid, "type:xy");
    // At this point xy is in the cell editor alone, which is what makes the calls below worth
    // checking.
    QVERIFY(!f.table.Modified());

    switch (ending) {
    case 0:
        // UpdateData() moves the editor's text into the field without posting, so Modified turns
        // true before Post() writes the record.
        f.grid->UpdateData();
        QVERIFY(f.table.Modified());
        QCOMPARE(f.A->AsString(), QStringLiteral("xy"));
        f.table.Post();
        break;
    case 1:
        // From here on the calls go to the table with no UpdateData() before them. The text still
        // has to reach the field before the table posts the record.
        f.table.CheckBrowseMode();
        break;
    case 2:
        f.table.SetIndexFieldNames(QStringLiteral("B"));
        break;
    case 3:
        // The pending record is stored before the new one opens. The new one is not in the file
        // yet, so the expected list is the same as for the other endings.
        f.table.Insert();
        break;
    }

    QCOMPARE(f.Stored(), (QStringList{"xy:b1", "a2:b2", "a3:b3"}));
    QCOMPARE(recorder->Boxes().size(), size_t(0));
}

void TestDBGrid::cellEditorTakesAtMostTheFieldSize_data()
{
    QTest::addColumn<QStringList>("toColumn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("firstStored");

    // The characters beyond the size are refused as they are typed: of eight, the first five
    // remain. They also satisfy the CHECK on A, so the record can be stored.
    QTest::newRow("A holds 5") << QStringList{} << "abcdefgh" << 5 << "abcde:b1";
    QTest::newRow("B holds 10") << QStringList{"Tab"} << "0123456789xyz" << 10 << "a1:0123456789";
    // Five of the ten letters are kept. They take 10 bytes in UTF-8, so a limit counted in bytes
    // would cut the text earlier.
    QTest::newRow("Cyrillic letters count one each") << QStringList{} << "жёлтыйцвет" << 5 << "жёлты:b1";
}

void TestDBGrid::cellEditorTakesAtMostTheFieldSize()
{
    QFETCH(QStringList, toColumn);
    QFETCH(QString, typed);
    QFETCH(int, size);
    GridFixture f;
    QVERIFY(f.Open());

    PressAll(f.grid, toColumn + QStringList{"type:" + typed});

    QCOMPARE(f.grid->InplaceEditor()->maxLength(), size);
    QCOMPARE(f.grid->InplaceEditor()->text(), typed.left(size));
    // The shortened text is also what reaches the file, not just what the editor shows.
    Press(f.grid, "Down");
    QTEST(f.Stored().value(0), "firstStored");
}

void TestDBGrid::ctrlDeleteAsksFirst_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QStringList>("stored");

    // The record after the deleted one moves up into its place, so position 1 is still current but
    // now holds a3.
    QTest::newRow("OK deletes the current record")
        << 3 << QStringList{"Down"} << int(IDOK) << true << 1 << QStringList{"a1:b1", "a3:b3"};
    QTest::newRow("Cancel keeps it") << 3 << QStringList{"Down"} << int(IDCANCEL) << true << 1 << kStored3;
    // Nothing follows the last record, so the one before it becomes current, from 2 to 1.
    QTest::newRow("OK on the last record")
        << 3 << QStringList{"Ctrl+End"} << int(IDOK) << true << 1 << QStringList{"a1:b1", "a2:b2"};
    // The pending xy goes with the record. Neither surviving record carries it, and no message
    // about the edit is expected besides the question.
    QTest::newRow("OK while typing deletes without storing")
        << 3 << QStringList{"type:xy"} << int(IDOK) << true << 0 << QStringList{"a2:b2", "a3:b3"};
    // The inserted record was not in the file, so dropping it leaves all three, and a2 is current
    // again at 1.
    QTest::newRow("OK on an inserted record drops it")
        << 3 << QStringList{"Down", "Ins"} << int(IDOK) << true << 1 << kStored3;
    // With no current record there is nothing to confirm, and the answer given in the row goes
    // unused.
    QTest::newRow("an empty view asks nothing")
        << 0 << QStringList{} << int(IDOK) << false << -1 << QStringList{};
}

void TestDBGrid::ctrlDeleteAsksFirst()
{
    QFETCH(int, records);
    QFETCH(QStringList, before);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    GridFixture f(records);
    QVERIFY(f.Open());
    PressAll(f.grid, before);
    // The answer has to be in place before the key, because the question is asked and answered
    // while the key is being handled.
    recorder->Answer(answer);

    Press(f.grid, "Ctrl+Del");

    QCOMPARE(recorder->Boxes().size(), size_t(asked ? 1 : 0));
    if (asked) {
        QCOMPARE(recorder->Boxes()[0].text, QStringLiteral("Delete record?"));
        QCOMPARE(recorder->Boxes()[0].caption, QStringLiteral("Confirm"));
        QCOMPARE(recorder->Boxes()[0].style, unsigned(MB_OKCANCEL | MB_ICONQUESTION));
        // The grid is named as the owner of the box, not the window it stands in.
        QCOMPARE(recorder->Boxes()[0].owner, f.grid);
    }
    QTEST(f.table.RecNo(), "recNo");
    QTEST(f.Stored(), "stored");
    QCOMPARE(f.grid->currentIndex().row(), f.table.RecNo());
}

void TestDBGrid::typingWithoutAutoEditChangesNothing()
{
    GridFixture f;
    // With AutoEdit off, only an explicit call may put the table into the edit state; typing may
    // not.
    f.source.AutoEdit = false;
    QVERIFY(f.Open());

    Press(f.grid, "type:x");
    QCOMPARE(f.table.State(), dsBrowse);
    QVERIFY(!f.grid->EditorMode());

    // F2 still opens the editor for reading, but the x is refused: the text stays a1 and the
    // editor does not count it as modified.
    PressAll(f.grid, {"F2", "type:x"});
    QCOMPARE(f.table.State(), dsBrowse);
    QCOMPARE(f.grid->InplaceEditor()->text(), QStringLiteral("a1"));
    QVERIFY(!f.grid->InplaceEditor()->isModified());
}

void TestDBGrid::columnsComeFromVisibleFields()
{
    GridFixture f;
    QVERIFY(f.Open());

    // The table has four fields, but Key was made invisible, so it takes no column.
    QCOMPARE(f.grid->ColumnCount(), 3);
    QStringList fields, titles;
    for (int visual = 0; visual < f.grid->ColumnCount(); ++visual) {
        fields.append(f.grid->ColumnField(visual)->FieldName);
        // The titles are read through the header's visual order so that they line up with
        // ColumnField(), which counts by position on the screen.
        titles.append(f.grid->model()
                          ->headerData(f.grid->horizontalHeader()->logicalIndex(visual), Qt::Horizontal)
                          .toString());
    }
    QCOMPARE(fields, (QStringList{"A", "B", "Comment"}));
    QCOMPARE(titles, fields);
    // One past the last column gives null, so a caller can ask without checking the range first.
    QCOMPARE(f.grid->ColumnField(3), nullptr);
}

void TestDBGrid::columnWidthsFollowDisplayWidthAndFont()
{
    GridFixture f;
    QVERIFY(f.Open());
    const QFontMetrics small(f.window.font());
    const int zero = small.horizontalAdvance(u'0');
    // Comment shows 1 character, so its title decides its width.
    QVERIFY(small.horizontalAdvance(QStringLiteral("Comment")) > zero);

    // A column is its display width times the width of a 0, plus 4 pixels. With a 0 of 7 pixels, A
    // gets 39 and B gets 60.
    QCOMPARE(f.grid->ColumnWidthAt(0), 5 * zero + 4);
    QCOMPARE(f.grid->ColumnWidthAt(1), 8 * zero + 4);
    QCOMPARE(f.grid->ColumnWidthAt(2), small.horizontalAdvance(QStringLiteral("Comment")) + 4);

    // A width set by hand is kept as it is. After the font change below, B still has 77 while A is
    // measured again.
    f.grid->SetColumnWidthAt(1, 77);
    QFont larger = f.window.font();
    larger.setPixelSize(18);
    // The font is set on the window, and the grid takes it over from its parent.
    f.window.setFont(larger);
    const QFontMetrics large(larger);
    QVERIFY(large.horizontalAdvance(u'0') > zero);
    QCOMPARE(f.grid->ColumnWidthAt(0), 5 * large.horizontalAdvance(u'0') + 4);
    QCOMPARE(f.grid->ColumnWidthAt(1), 77);
}

void TestDBGrid::movedColumnKeepsItsField()
{
    GridFixture f;
    QVERIFY(f.Open());
    QHeaderView *titles = f.grid->horizontalHeader();

    // Drag the title of A past the right end of Comment.
    const int y = titles->height() / 2;
    const QPoint from(titles->sectionViewportPosition(0) + titles->sectionSize(0) / 2, y);
    // Two pixels inside the right edge of the last title, so A is dropped after Comment.
    const QPoint to(titles->sectionViewportPosition(2) + titles->sectionSize(2) - 2, y);
    QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, from);
    // Ten small moves, as a hand would make them, carry A over the titles between. The last one,
    // at step 10, lands exactly on the end point.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(titles->viewport(), from + (to - from) * step / 10);
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, to);

    // Counted on the screen, the columns are now B, Comment, A.
    QCOMPARE(f.grid->ColumnField(0)->FieldName, QStringLiteral("B"));
    QCOMPARE(f.grid->ColumnField(2)->FieldName, QStringLiteral("A"));
    // The position on the screen is 2, while the view's own columnWidth() goes by the model, where
    // A is still column 0.
    f.grid->SetColumnWidthAt(2, 123);
    QCOMPARE(f.grid->columnWidth(0), 123); // the model column of A

    // The leftmost column now edits B.
    PressAll(f.grid, {"Home", "type:q", "Down"});
    QCOMPARE(f.Stored().value(0), QStringLiteral("a1:q"));

    // A new order of the records keeps the columns as arranged.
    f.table.SetIndexFieldNames(QStringLiteral("B"));
    // Reordering the records refreshes the view, which must not rebuild the columns: their order,
    // a width set by hand and the selection all remain.
    QCOMPARE(f.grid->ColumnField(0)->FieldName, QStringLiteral("B"));
    QCOMPARE(f.grid->ColumnWidthAt(2), 123);
    QCOMPARE(f.grid->SelectedIndex(), 0);
}

void TestDBGrid::widthZeroOrLessCollapsesTheColumn()
{
    GridFixture f;
    QVERIFY(f.Open());
    const int first = f.grid->ColumnWidthAt(0);
    const int last = f.grid->ColumnWidthAt(2);

    // A negative width counts as 0, and the neighbours do not take up the space that is freed.
    f.grid->SetColumnWidthAt(1, -20);
    QCOMPARE(f.grid->ColumnWidthAt(1), 0);
    QCOMPARE(f.grid->ColumnWidthAt(0), first);
    QCOMPARE(f.grid->ColumnWidthAt(2), last);

    // The collapsed column still takes its field's typing.
    PressAll(f.grid, {"Tab", "type:q", "Down"});
    QCOMPARE(f.Stored().value(0), QStringLiteral("a1:q"));

    // A collapsed column can be given a width again.
    f.grid->SetColumnWidthAt(1, 50);
    QCOMPARE(f.grid->ColumnWidthAt(1), 50);
}

void TestDBGrid::clicksSelectAndOpenTheEditor()
{
    GridFixture f;
    QVERIFY(f.Open());

    // The first click makes the cell current. The second, on the same cell, opens its editor, here
    // on b2 of the second record.
    Press(f.grid, "click:1,1");
    QCOMPARE(f.table.RecNo(), 1);
    QCOMPARE(f.grid->SelectedIndex(), 1);
    QVERIFY(!f.grid->EditorMode());

    Press(f.grid, "click:1,1");
    QVERIFY(f.grid->EditorMode());
    QCOMPARE(f.grid->InplaceEditor()->text(), QStringLiteral("b2"));

    QHeaderView *titles = f.grid->horizontalHeader();
    // The click lands 5 pixels inside the title of Comment. It must neither select that column nor
    // move the record.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(2) + 5, titles->height() / 2));
    QCOMPARE(f.table.RecNo(), 1);
    QCOMPARE(f.grid->SelectedIndex(), 1);
    QCOMPARE(f.table.State(), dsBrowse);

    // A double click comes as a click and then the double-click event; the latter adds nothing.
    Press(f.grid, "click:2,0");
    QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, CellCentre(f.grid, 2, 0));
    QCOMPARE(f.table.RecNo(), 2);
    QCOMPARE(f.grid->SelectedIndex(), 0);
    // A second separate click on this cell would open the editor, as above, but a double click
    // leaves it closed.
    QVERIFY(!f.grid->EditorMode());
    QCOMPARE(f.table.State(), dsBrowse);
}

void TestDBGrid::doubleClickOnTheTitlesAddsNothing_data()
{
    QTest::addColumn<bool>("onBorder");
    QTest::newRow("on the border right of a title") << true;
    QTest::newRow("on a title") << false;
}

// A double click on a title, or on the border beside it, is only a click: no column is sized to
// its contents, and neither the order nor the current cell changes.
void TestDBGrid::doubleClickOnTheTitlesAddsNothing()
{
    QFETCH(bool, onBorder);
    GridFixture f;
    QVERIFY(f.Open());
    // Much wider than a1 to a3 need, so sizing the column to its contents would change the width
    // noticeably.
    f.grid->SetColumnWidthAt(0, 150);
    // The current cell is put away from column 0, the one double-clicked, so a change of selection
    // would be seen.
    Press(f.grid, "click:1,1");
    std::vector<int> widths;
    for (int column = 0; column < f.grid->ColumnCount(); ++column)
        widths.push_back(f.grid->ColumnWidthAt(column));

    QHeaderView *titles = f.grid->horizontalHeader();
    // Either the last pixel of A's title, where the header takes a press as resizing, or the
    // middle of the title.
    const int x = onBorder ? titles->sectionViewportPosition(0) + titles->sectionSize(0) - 1
                           : titles->sectionViewportPosition(0) + titles->sectionSize(0) / 2;
    QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {}, QPoint(x, titles->height() / 2));

    for (int column = 0; column < f.grid->ColumnCount(); ++column)
        QCOMPARE(f.grid->ColumnWidthAt(column), widths[size_t(column)]);
    QCOMPARE(f.ShownA(), kShown3);
    QCOMPARE(f.table.RecNo(), 1);
    QCOMPARE(f.grid->SelectedIndex(), 1);
    QCOMPARE(f.table.State(), dsBrowse);
}

void TestDBGrid::indicatorMarksTheCurrentRecord()
{
    GridFixture f;
    QVERIFY(f.Open());
    // Taken while the first record is current, so row 1 has no mark. It is the background for the
    // insert mark, which appears in that row later.
    const QImage unmarkedSecond = IndicatorPicture(f.grid, 1);

    QCOMPARE(Indicator(f.grid, 0), int(GridModel::BrowseIndicator));
    QCOMPARE(Indicator(f.grid, 1), int(GridModel::NoIndicator));
    const QImage arrow = IndicatorPicture(f.grid, 0);

    Press(f.grid, "type:x");
    QCOMPARE(Indicator(f.grid, 0), int(GridModel::EditIndicator));
    const QImage editMark = IndicatorPicture(f.grid, 0);

    // The first Esc puts the typed text back and the second cancels the edit. Down and Ins then
    // place a new record at row 1, so the mark has to leave row 0.
    PressAll(f.grid, {"Esc", "Esc", "Down", "Ins"});
    QCOMPARE(Indicator(f.grid, 1), int(GridModel::InsertIndicator));
    QCOMPARE(Indicator(f.grid, 0), int(GridModel::NoIndicator));
    QCOMPARE(Indicator(f.grid, 2), int(GridModel::NoIndicator));
    const QImage insertMark = IndicatorPicture(f.grid, 1);
    // Row 0 is no longer current. Each mark is compared with an unmarked picture of its own row,
    // so a difference can only come from the mark.
    const QImage unmarkedFirst = IndicatorPicture(f.grid, 0);

    // Each mark is drawn, and each differs from the others.
    QVERIFY(arrow != unmarkedFirst);
    QVERIFY(editMark != unmarkedFirst);
    QVERIFY(insertMark != unmarkedSecond);
    QVERIFY(arrow != editMark);
    QVERIFY(arrow != insertMark);
    QVERIFY(editMark != insertMark);
}

void TestDBGrid::cellsAreCream()
{
    GridFixture f;
    QVERIFY(f.Open());
    // Comment is left empty by the fixture, so no letter can cover the middle of its cell. Row 1
    // is used because row 0 is current and may be painted differently.
    const QImage cells = f.grid->viewport()->grab().toImage();
    const QColor cream(255, 251, 240);

    // An empty cell that is not current, and the area below the last record.
    QCOMPARE(cells.pixelColor(CellCentre(f.grid, 1, 2)), cream);
    // Three rows leave the lower part of the window free, so a point 5 pixels above the bottom
    // edge is below the last record.
    QCOMPARE(cells.pixelColor(QPoint(5, cells.height() - 5)), cream);
}

void TestDBGrid::closedTableShowsNothingAndIgnoresKeys()
{
    GridFixture f;
    // Show() alone binds the grid while the table is closed.
    QVERIFY(f.Show());
    QCOMPARE(f.grid->ColumnCount(), 0);
    QCOMPARE(f.grid->model()->rowCount(), 0);

    // These are keys that would move, type, insert, delete or open the editor on an open table.
    // Here none may open the table or bring up a box, not even the question for Ctrl+Del.
    PressAll(f.grid, {"Down", "type:x", "Ins", "Ctrl+Del", "Return", "F2"});
    QCOMPARE(recorder->Boxes().size(), size_t(0));
    QCOMPARE(f.table.State(), dsInactive);

    // The grid is bound already, so opening the table alone has to give it its columns, rows and
    // first current cell.
    f.table.Open();
    QCOMPARE(f.grid->ColumnCount(), 3);
    QCOMPARE(f.ShownA(), kShown3);
    QCOMPARE(f.grid->currentIndex().row(), 0);
    QCOMPARE(f.grid->SelectedIndex(), 0);

    // Closing takes the columns away again and leaves no current cell.
    f.table.Close();
    QCOMPARE(f.grid->ColumnCount(), 0);
    QVERIFY(!f.grid->currentIndex().isValid());
}

// Nothing in the grid may grow with the number of records: it holds as many objects over
// 200 000 records as over 3, and still goes to the end and back at once.
void TestDBGrid::largeTableHasNoPerRowObjects()
{
    qsizetype smallObjects = 0;
    {
        // The inner scope destroys the small fixture before the large one is built; only its count
        // of objects is kept.
        GridFixture small(3);
        QVERIFY(small.Open());
        smallObjects = small.grid->findChildren<QObject *>().size();
    }
    GridFixture f(200000);
    QVERIFY(f.Open());
    // findChildren() goes through all levels below the grid, so an object made per row or per cell
    // at any depth would break the equality.
    QCOMPARE(f.grid->findChildren<QObject *>().size(), smallObjects);

    Press(f.grid, "Ctrl+End");
    QCOMPARE(f.table.RecNo(), 199999);
    QCOMPARE(f.grid->currentIndex().row(), 199999);
    // Being at the end means both that the bar has reached its maximum and that the current cell
    // lies wholly inside the data area.
    QCOMPARE(f.grid->verticalScrollBar()->value(), f.grid->verticalScrollBar()->maximum());
    QVERIFY(f.grid->viewport()->rect().contains(f.grid->visualRect(f.grid->currentIndex())));

    Press(f.grid, "Ctrl+Home");
    QCOMPARE(f.table.RecNo(), 0);
    QCOMPARE(f.grid->verticalScrollBar()->value(), 0);
}

int main(int argc, char **argv)
{
    // Stands where QTEST_MAIN would create a plain QApplication. It has to exist before any test
    // builds a window, and one test sets its title through the global Application.
    TApplication application(argc, argv);
    TestDBGrid test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbgrid.moc"
