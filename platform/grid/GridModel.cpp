/*
 * Keeps a view in step with a table through signals. Attaching a table or resetting its view
 * rebuilds the column map and row count inside a model reset, while single-row notices adjust the
 * count or repaint cells. Cell texts are fetched from the table on demand through the column map.
 * The current record's mark travels separately, as vertical header data.
 */
#include "GridModel.h"

#include "platform/data/TADOTable.h"

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::SetDataSet(TADOTable *table)
{
    if (table == table_)
        return;
    beginResetModel();
    // Without this, notices from the old table would still change the row count kept for the new
    // one.
    if (table_)
        disconnect(table_, nullptr, this, nullptr);
    table_ = table;
    connectTable();
    readColumns();
    endResetModel();
}

void GridModel::connectTable()
{
    if (!table_)
        return;
    connect(table_, &TADOTable::ViewAboutToReset, this, &GridModel::viewAboutToReset);
    connect(table_, &TADOTable::ViewReset, this, &GridModel::viewReset);
    connect(table_, &TADOTable::RowInserted, this, &GridModel::rowInserted);
    connect(table_, &TADOTable::RowRemoved, this, &GridModel::rowRemoved);
    connect(table_, &TADOTable::RowChanged, this, &GridModel::rowChanged);
    // A walk through the view moves the current record many times before anything is painted;
    // only the row it left first and the row it ends on need their marks redrawn.
    connect(table_, &TADOTable::CurrentChanged, this, [this](int, int previousRow) {
        // Any value from -1 up means a redraw is already queued, so later moves in the same burst
        // add nothing. Walking from row 3 through 4 and 5 to 6 stores 3 once; the queued call then
        // redraws 3 and, from RecNo, 6.
        if (indicatorLeftRow_ >= -1)
            return;
        indicatorLeftRow_ = previousRow;
        QMetaObject::invokeMethod(
            this,
            [this] {
                indicatorChanged(indicatorLeftRow_);
                indicatorLeftRow_ = kNoIndicatorPending;
                if (table_)
                    indicatorChanged(table_->RecNo());
            },
            Qt::QueuedConnection);
    });
    connect(table_, &TADOTable::StateChanged, this, [this] { indicatorChanged(table_->RecNo()); });
    // The pointer to the table is already null when this signal arrives, so only the cached
    // columns and count need clearing.
    connect(table_, &QObject::destroyed, this, [this] {
        beginResetModel();
        columns_.clear();
        rows_ = 0;
        endResetModel();
    });
}

// A closed table shows no columns at all: the grid's columns exist only while there are fields
// bound to an open table.
void GridModel::readColumns()
{
    columns_.clear();
    rows_ = 0;
    if (!table_ || !table_->Active())
        return;
    // With fields 0 and 2 visible and 1 hidden, the map is {0, 2}, so column 1 shows field 2.
    for (int f = 0; f < table_->FieldCount(); ++f)
        if (table_->Fields(f)->Visible)
            columns_.push_back(f);
    rows_ = table_->RowCount();
}

TField *GridModel::FieldOfColumn(int column) const
{
    if (!table_ || column < 0 || column >= int(columns_.size()))
        return nullptr;
    return table_->Fields(columns_[size_t(column)]);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (!table_ || !index.isValid() || index.row() >= rows_ || index.row() >= table_->RowCount())
        return {};
    return table_->DisplayText(index.row(), columns_[size_t(index.column())]);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const TField *field = FieldOfColumn(section);
        if (field && role == Qt::DisplayRole)
            return field->FieldName;
        return {};
    }
    // Other roles get an empty value, so the base class's row numbers don't appear beside the
    // rows.
    if (role == IndicatorRole)
        return int(indicatorFor(section));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    const TField *field = FieldOfColumn(index.column());
    if (!field)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!field->ReadOnly)
        result |= Qt::ItemIsEditable;
    return result;
}

GridModel::Indicator GridModel::indicatorFor(int row) const
{
    // Negative rows are refused first, so a negative RecNo can't match one.
    if (!table_ || row < 0 || row != table_->RecNo())
        return NoIndicator;
    switch (table_->State()) {
    case dsEdit:
        return EditIndicator;
    case dsInsert:
        return InsertIndicator;
    case dsBrowse:
        return BrowseIndicator;
    case dsInactive:
        break;
    }
    return NoIndicator;
}

void GridModel::viewAboutToReset()
{
    // Opens a reset that only viewReset closes, so the table must send the two notices in pairs.
    beginResetModel();
}

void GridModel::viewReset()
{
    readColumns();
    endResetModel();
}

void GridModel::rowInserted(int row)
{
    beginInsertRows(QModelIndex(), row, row);
    // The count changes between the begin and end calls, as Qt requires of a model's row changes.
    ++rows_;
    endInsertRows();
}

void GridModel::rowRemoved(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    --rows_;
    endRemoveRows();
}

void GridModel::rowChanged(int row)
{
    // With no columns there is no last cell to name in the signal.
    if (row < 0 || row >= rows_ || columns_.empty())
        return;
    emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1), {Qt::DisplayRole});
}

void GridModel::indicatorChanged(int row)
{
    // The row left may be -1, or may have been removed before the queued redraw runs.
    if (row >= 0 && row < rows_)
        emit headerDataChanged(Qt::Vertical, row, row);
}
