#include "TDBGrid.h"

#include "ColumnWidth.h"
#include "GridDelegate.h"
#include "GridModel.h"
#include "IndicatorColumn.h"
#include "RecordScrollBar.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/failure/Guard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace {

const QColor kCellColour(255, 251, 240);

} // namespace

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent), model_(new GridModel(this)), delegate_(new GridDelegate(this)),
      indicator_(new IndicatorColumn(this)),
      recordBar_(new RecordScrollBar([this] { return recordPlace(); }, this))
{
    setVerticalHeader(indicator_);
    setVerticalScrollBar(recordBar_);
    // The rows move only by following the current record, never by themselves near an edge.
    setAutoScroll(false);
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QHeaderView *titles = horizontalHeader();
    titles->setObjectName(QStringLiteral("Titles"));
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, kCellColour);
    setPalette(colours);

    // A double click on a title border would size the column to its contents; here it is only
    // a click.
    disconnect(titles, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(titles, &QHeaderView::sectionResized, this,
            [this](int logicalIndex) { columnResized(logicalIndex); });
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &TDBGrid::saveColumnLayout);
    connect(model_, &QAbstractItemModel::modelReset, this, &TDBGrid::restoreColumnLayout);
    connect(recordBar_, &RecordScrollBar::MoveRequested, this, &TDBGrid::moveByBar);
    connect(recordBar_, &RecordScrollBar::JumpRequested, this, &TDBGrid::jumpByBar);
    delegate_->SetKeyHandler([this](QKeyEvent &event) { return editorKey(event); });
    connect(delegate_, &GridDelegate::EditorTextEdited, this, &TDBGrid::editorTextEdited);
    applyFontMetrics();
}

TDBGrid::~TDBGrid() = default;

TADOTable *TDBGrid::table() const
{
    return table_;
}

void TDBGrid::SetDataSource(TDataSource *source)
{
    if (table_)
        disconnect(table_, nullptr, this, nullptr);
    hideEditor();
    dataSource_ = source;
    table_ = source ? source->DataSet : nullptr;
    // The model follows the table's notices before the grid does, so the rows are in place by
    // the time the grid moves its cursor.
    model_->SetDataSet(table_);
    connectTable();
    followCurrentRecord();
}

void TDBGrid::connectTable()
{
    if (!table_)
        return;
    connect(table_, &TADOTable::CurrentChanged, this, [this] {
        hideEditor();
        followCurrentRecordLater();
    });
    // A failure cannot travel back through the notice; it is reported here, and the table
    // ends the edit with what was written before.
    connect(table_, &TADOTable::UpdatingRecord, this, [this] { RunGuarded([this] { UpdateData(); }); });
}

// ---- columns -------------------------------------------------------------------------------

int TDBGrid::ColumnCount() const
{
    return model_->columnCount();
}

TField *TDBGrid::ColumnField(int visualIndex) const
{
    return model_->FieldOfColumn(horizontalHeader()->logicalIndex(visualIndex));
}

int TDBGrid::ColumnWidthAt(int visualIndex) const
{
    const int logical = horizontalHeader()->logicalIndex(visualIndex);
    return logical < 0 ? 0 : columnWidth(logical);
}

void TDBGrid::SetColumnWidthAt(int visualIndex, int width)
{
    const int logical = horizontalHeader()->logicalIndex(visualIndex);
    if (logical < 0)
        return;
    widthSet_[size_t(logical)] = true;
    setColumnWidth(logical, std::max(0, width));
}

int TDBGrid::SelectedIndex() const
{
    return currentColumn_ < 0 ? -1 : horizontalHeader()->visualIndex(currentColumn_);
}

TField *TDBGrid::SelectedField() const
{
    return model_->FieldOfColumn(currentColumn_);
}

void TDBGrid::columnResized(int logicalIndex)
{
    if (!applyingLayout_ && logicalIndex >= 0 && logicalIndex < int(widthSet_.size()))
        widthSet_[size_t(logicalIndex)] = true;
}

void TDBGrid::applyDefaultWidths(bool keepSetWidths)
{
    const QFontMetrics cellFont(font());
    const QFontMetrics titleFont(horizontalHeader()->font());
    applyingLayout_ = true;
    for (int column = 0; column < model_->columnCount(); ++column) {
        if (keepSetWidths && widthSet_[size_t(column)])
            continue;
        const TField *field = model_->FieldOfColumn(column);
        const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        setColumnWidth(column, DefaultColumnWidth(field->DisplayWidth, title, cellFont, titleFont));
    }
    applyingLayout_ = false;
}

void TDBGrid::saveColumnLayout()
{
    savedScreenRow_ = currentScreenRow();
    const QHeaderView *titles = horizontalHeader();
    savedOrder_.clear();
    savedWidths_.clear();
    for (int visual = 0; visual < titles->count(); ++visual)
        savedOrder_.push_back(titles->logicalIndex(visual));
    for (int column = 0; column < titles->count(); ++column)
        savedWidths_.push_back(columnWidth(column));
}

// A new order or filter keeps the columns as the user arranged them; a table that has just
// opened gets its columns in field order with the widths from the display widths.
void TDBGrid::restoreColumnLayout()
{
    QHeaderView *titles = horizontalHeader();
    const int count = model_->columnCount();
    const bool sameColumns = count > 0 && int(savedOrder_.size()) == count;
    applyingLayout_ = true;
    for (int visual = 0; visual < count; ++visual) {
        const int logical = sameColumns ? savedOrder_[size_t(visual)] : visual;
        titles->moveSection(titles->visualIndex(logical), visual);
    }
    if (sameColumns) {
        for (int column = 0; column < count; ++column)
            setColumnWidth(column, savedWidths_[size_t(column)]);
    }
    applyingLayout_ = false;

    if (!sameColumns) {
        widthSet_.assign(size_t(count), false);
        applyDefaultWidths(false);
        currentColumn_ = count > 0 ? titles->logicalIndex(0) : -1;
    }
    keepScreenRow();
    followCurrentRecord();
}

// After a new order the current record stands where it stood on the screen, unless too few
// records now come before it (it moves up) or after it (the last rows fill the grid, and it
// moves down); after a new filter the first record is current and the view starts at the top.
void TDBGrid::keepScreenRow()
{
    const TADOTable *t = table();
    if (savedScreenRow_ < 0 || !t || !t->Active() || t->RecNo() < 0)
        return;
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(std::max(0, t->RecNo() - savedScreenRow_));
}

void TDBGrid::applyFontMetrics()
{
    const int rowHeight = fontMetrics().height() + 4;
    indicator_->setMinimumSectionSize(1);
    {
        // The header would report each of a million rows resized, one at a time; the rows are
        // laid out again once instead.
        const QSignalBlocker quiet(indicator_);
        indicator_->setDefaultSectionSize(rowHeight);
    }
    updateGeometries();
    indicator_->viewport()->update();
    viewport()->update();
}

void TDBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyFontMetrics();
        applyDefaultWidths(true);
    }
}

// ---- the cursor ----------------------------------------------------------------------------

// Puts the view's current cell on the table's current record and the grid's current column.
void TDBGrid::followCurrentRecordLater()
{
    if (followPending_)
        return;
    followPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (followPending_)
                followCurrentRecord();
        },
        Qt::QueuedConnection);
}

void TDBGrid::followCurrentRecord()
{
    followPending_ = false;
    const TADOTable *t = table();
    const int row = t && t->Active() ? t->RecNo() : -1;
    updateRecordBar();
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0) {
        if (currentIndex().isValid())
            selectionModel()->clear();
        return;
    }
    if (currentColumn_ < 0 || currentColumn_ >= model_->columnCount())
        currentColumn_ = horizontalHeader()->logicalIndex(0);
    const QModelIndex target = model_->index(row, currentColumn_);
    if (currentIndex() != target || !selectionModel()->isSelected(target))
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
}

int TDBGrid::shownRows() const
{
    const int rowHeight = std::max(1, indicator_->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

int TDBGrid::topShownRow() const
{
    return std::max(0, rowAt(0));
}

int TDBGrid::lowestShownRow() const
{
    return std::min(topShownRow() + shownRows() - 1, model_->rowCount() - 1);
}

int TDBGrid::currentScreenRow() const
{
    const TADOTable *t = table();
    if (!t || !t->Active() || t->RecNo() < 0 || model_->rowCount() == 0)
        return -1;
    return std::clamp(t->RecNo() - topShownRow(), 0, shownRows() - 1);
}

// ---- the vertical scroll bar ---------------------------------------------------------------

RecordPlace TDBGrid::recordPlace() const
{
    const TADOTable *t = table();
    RecordPlace place;
    place.records = model_->rowCount();
    place.record = t && t->Active() ? std::min(t->RecNo(), place.records - 1) : -1;
    place.shownRows = shownRows();
    return place;
}

// Moves by the bar end the pending edit as any move to another record does.
void TDBGrid::moveByBar(int distance)
{
    TADOTable *t = table();
    if (!t || !t->Active())
        return;
    RunGuarded([&] { t->MoveBy(distance); });
    followCurrentRecord();
}

void TDBGrid::jumpByBar(int record)
{
    TADOTable *t = table();
    if (!t || !t->Active() || t->RowCount() == 0)
        return;
    RunGuarded([&] { moveToRow(std::clamp(record, 0, t->RowCount() - 1)); });
    followCurrentRecord();
}

// A view of one record or none has nowhere to go, and shows no bar; from two records on the bar
// is there, however few rows they take.
void TDBGrid::updateRecordBar()
{
    const Qt::ScrollBarPolicy policy =
        model_->rowCount() > 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
    recordBar_->update();
}

// ---- the cell editor -----------------------------------------------------------------------

bool TDBGrid::EditorMode() const
{
    return delegate_->Editor() != nullptr;
}

QLineEdit *TDBGrid::InplaceEditor() const
{
    return delegate_->Editor();
}

bool TDBGrid::editorHoldsTyping() const
{
    const QLineEdit *editor = delegate_->Editor();
    return editor && editor->isModified();
}

void TDBGrid::UpdateData()
{
    QLineEdit *editor = delegate_->Editor();
    TADOTable *t = table();
    TField *field = model_->FieldOfColumn(currentColumn_);
    if (!editor || !editor->isModified() || !t || !t->Active() || !field)
        return;
    field->SetAsString(editor->text());
    editor->setModified(false);
}

// Typing needs the record in editing: with AutoEdit the first change puts it there (on an
// empty view the table starts a new record instead).
bool TDBGrid::beginEditing()
{
    TADOTable *t = table();
    if (t->State() == dsEdit || t->State() == dsInsert)
        return true;
    if (!dataSource_ || !dataSource_->AutoEdit)
        return false;
    t->Edit();
    return true;
}

void TDBGrid::openEditor()
{
    if (followPending_)
        followCurrentRecord();
    const QModelIndex index = currentIndex();
    if (!index.isValid() || EditorMode() || !(model_->flags(index) & Qt::ItemIsEditable))
        return;
    // An editor released by a reset of the rows leaves the view's editing state behind.
    if (state() == QAbstractItemView::EditingState)
        setState(QAbstractItemView::NoState);
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void TDBGrid::hideEditor()
{
    if (QLineEdit *editor = delegate_->Editor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Changing the text of an editor opened while browsing starts the edit; where the record may
// not be edited, the change is taken back.
void TDBGrid::editorTextEdited()
{
    bool editing = false;
    RunGuarded([&] { editing = beginEditing(); });
    if (editing)
        return;
    if (QLineEdit *editor = delegate_->Editor())
        editor->setText(currentIndex().data(Qt::EditRole).toString());
}

void TDBGrid::typeText(const QString &text)
{
    if (QLineEdit *editor = delegate_->Editor()) {
        editor->setFocus();
        editor->insert(text);
        return;
    }
    if (!beginEditing())
        return;
    openEditor();
    if (QLineEdit *editor = delegate_->Editor()) {
        editor->selectAll();
        editor->insert(text);
    }
}
