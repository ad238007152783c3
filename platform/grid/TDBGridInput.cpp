// The grid's keys and mouse: how each key and click moves the cursor, opens and closes the
// cell editor, and calls the table's operations. Every handler runs guarded, so a failure of
// the table is reported and the grid goes on with the table's state as the failure left it.
#include "TDBGrid.h"

#include "GridDelegate.h"
#include "GridModel.h"
#include "platform/application/MessageBoxes.h"
#include "platform/failure/Guard.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

namespace {

// A key that types text into a cell: a printable character without a command modifier.
bool isTyping(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

// ---- keys ----------------------------------------------------------------------------------

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(runGuardedKey(*event));
}

bool TDBGrid::runGuardedKey(QKeyEvent &event)
{
    // A key that failed was still the grid's: it must not travel on to the window.
    bool handled = true;
    RunGuarded([&] { handled = handleKey(event); });
    followCurrentRecord();
    return handled;
}

// The keys that the grid takes from an open cell editor; the rest edit the text.
bool TDBGrid::editorKey(QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        break;
    case Qt::Key_Insert:
        if (modifiers != Qt::NoModifier)
            return false;
        break;
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (modifiers != Qt::ControlModifier)
            return false;
        break;
    default:
        return false;
    }
    return runGuardedKey(event);
}

bool TDBGrid::handleKey(QKeyEvent &event)
{
    TADOTable *t = table();
    if (!t || !t->Active())
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_Up:
        ctrl ? moveToRow(topShownRow()) : priorRow();
        return true;
    case Qt::Key_Down:
        ctrl ? moveToRow(lowestShownRow()) : nextRow();
        return true;
    case Qt::Key_PageUp:
        ctrl ? moveToRow(topShownRow()) : t->MoveBy(-shownRows());
        return true;
    case Qt::Key_PageDown:
        ctrl ? moveToRow(lowestShownRow()) : t->MoveBy(shownRows());
        return true;
    case Qt::Key_Left:
        moveToColumn(ctrl ? 0 : SelectedIndex() - 1);
        return true;
    case Qt::Key_Right:
        moveToColumn(ctrl ? ColumnCount() - 1 : SelectedIndex() + 1);
        return true;
    case Qt::Key_Home:
        ctrl ? t->First() : moveToColumn(0);
        return true;
    case Qt::Key_End:
        ctrl ? t->Last() : moveToColumn(ColumnCount() - 1);
        return true;
    case Qt::Key_Tab:
        (modifiers & Qt::ShiftModifier) ? priorCell() : nextCell();
        return true;
    case Qt::Key_Backtab:
        priorCell();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enter();
        return true;
    case Qt::Key_F2:
        openEditor();
        return true;
    case Qt::Key_Escape:
        escape();
        return true;
    case Qt::Key_Insert:
        if (modifiers != Qt::NoModifier)
            return false;
        t->Insert();
        return true;
    case Qt::Key_Delete:
        if (!ctrl)
            return false;
        confirmDelete();
        return true;
    default:
        break;
    }
    if (!isTyping(event))
        return false;
    typeText(event.text());
    return true;
}

// A new record that nothing was written or typed into.
bool TDBGrid::onUnchangedNewRecord() const
{
    const TADOTable *t = table();
    return t->State() == dsInsert && !t->Modified() && !editorHoldsTyping();
}

void TDBGrid::priorRow()
{
    TADOTable *t = table();
    if (onUnchangedNewRecord() && t->RecNo() == t->RowCount() - 1) {
        hideEditor();
        t->Cancel();
        return;
    }
    t->MoveBy(-1);
}

void TDBGrid::nextRow()
{
    TADOTable *t = table();
    if (t->RowCount() == 0)
        return;
    if (t->RecNo() < t->RowCount() - 1) {
        t->MoveBy(1);
        return;
    }
    // On the last record: a fresh record follows, unless the last one is such a record
    // already or the table takes no changes.
    if (onUnchangedNewRecord() || !t->CanModify())
        return;
    t->Append();
}

void TDBGrid::nextCell()
{
    if (SelectedIndex() < ColumnCount() - 1) {
        moveToColumn(SelectedIndex() + 1);
        return;
    }
    const TADOTable *t = table();
    const int rowBefore = t->RecNo();
    const TDataSetState stateBefore = t->State();
    nextRow();
    if (t->RecNo() != rowBefore || t->State() != stateBefore)
        moveToColumn(0);
}

void TDBGrid::priorCell()
{
    if (SelectedIndex() > 0) {
        moveToColumn(SelectedIndex() - 1);
        return;
    }
    const TADOTable *t = table();
    const int rowBefore = t->RecNo();
    const TDataSetState stateBefore = t->State();
    priorRow();
    if (t->RecNo() != rowBefore || t->State() != stateBefore)
        moveToColumn(ColumnCount() - 1);
}

void TDBGrid::moveToRow(int row)
{
    TADOTable *t = table();
    if (row >= 0 && row < t->RowCount())
        t->SetRecNo(row);
}

// Another column of the same record: what was typed goes into the field, and the record stays
// in editing.
void TDBGrid::moveToColumn(int visualIndex)
{
    if (ColumnCount() == 0)
        return;
    visualIndex = std::clamp(visualIndex, 0, ColumnCount() - 1);
    const int column = horizontalHeader()->logicalIndex(visualIndex);
    if (column == currentColumn_)
        return;
    UpdateData();
    hideEditor();
    currentColumn_ = column;
    followCurrentRecord();
}

void TDBGrid::enter()
{
    if (!EditorMode()) {
        openEditor();
        return;
    }
    UpdateData();
    hideEditor();
}

// The first Esc drops typing that was not written yet; with none, the pending edit goes.
void TDBGrid::escape()
{
    const bool typing = editorHoldsTyping();
    hideEditor();
    if (!typing)
        table()->Cancel();
}

void TDBGrid::confirmDelete()
{
    TADOTable *t = table();
    if (t->RowCount() == 0)
        return;
    const int answer = ShowMessageBox(
        {QStringLiteral("Delete record?"), QStringLiteral("Confirm"), MB_OKCANCEL | MB_ICONQUESTION, this});
    if (answer != IDOK)
        return;
    hideEditor();
    t->Delete();
}

void TDBGrid::inputMethodEvent(QInputMethodEvent *event)
{
    const QString text = event->commitString();
    TADOTable *t = table();
    if (text.isEmpty() || !t || !t->Active()) {
        event->ignore();
        return;
    }
    RunGuarded([&] { typeText(text); });
    followCurrentRecord();
    event->accept();
}

// ---- mouse ---------------------------------------------------------------------------------

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    setFocus(Qt::MouseFocusReason);
    RunGuarded([&] { clickCell(index); });
    followCurrentRecord();
}

// A double click does nothing beyond its first click, which arrives as a press of its own.
void TDBGrid::mouseDoubleClickEvent(QMouseEvent *) {}

// Dragging over cells selects nothing: the cursor is the table's current record.
void TDBGrid::mouseMoveEvent(QMouseEvent *) {}

void TDBGrid::mouseReleaseEvent(QMouseEvent *) {}

void TDBGrid::clickCell(const QModelIndex &index)
{
    TADOTable *t = table();
    if (index.row() != t->RecNo()) {
        const int column = index.column();
        t->SetRecNo(index.row());
        currentColumn_ = column;
        return;
    }
    if (index.column() != currentColumn_) {
        moveToColumn(horizontalHeader()->visualIndex(index.column()));
        return;
    }
    if (QLineEdit *editor = delegate_->Editor())
        editor->setFocus(Qt::MouseFocusReason);
    else
        openEditor();
}
