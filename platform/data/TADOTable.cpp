#include "TADOTable.h"

#include "ColumnTypes.h"
#include "TADOConnection.h"
#include "TableEngine.h"
#include "platform/data/snapshot/SnapshotFilter.h"
#include "platform/data/snapshot/SnapshotOrder.h"
#include "platform/failure/Exception.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace {

const QString kClosed = QStringLiteral("Cannot perform this operation on a closed dataset");
const QString kEmpty = QStringLiteral("Cannot perform this operation on an empty dataset");
const QString kReadOnly = QStringLiteral("Cannot modify a read-only dataset");
const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");

// A field's text as it goes to the database: an empty text is no value at all.
std::optional<QByteArray> storedForm(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text.toUtf8();
}

std::optional<QByteArrayView> view(const std::optional<QByteArray> &bytes)
{
    return bytes ? std::optional<QByteArrayView>(*bytes) : std::nullopt;
}

RecordValueViews views(const RecordValues &values)
{
    RecordValueViews result;
    result.reserve(values.size());
    for (const auto &v : values)
        result.push_back(view(v));
    return result;
}

std::optional<QByteArray> copied(const std::optional<QByteArrayView> &value)
{
    return value ? std::optional<QByteArray>(value->toByteArray()) : std::nullopt;
}

// Characters as the database counts them: a pair of UTF-16 surrogates is one.
qsizetype characterCount(const QString &text)
{
    qsizetype n = text.size();
    for (QChar c : text)
        if (c.isLowSurrogate())
            --n;
    return n;
}

// Cuts a text to `size` UTF-16 units without splitting a surrogate pair.
QString cutToSize(const QString &text, int size)
{
    if (size <= 0 || text.size() <= size)
        return text;
    qsizetype n = size;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace

TADOTable::TADOTable(QObject *owner) : QObject(owner) {}

TADOTable::~TADOTable() = default;

void TADOTable::raise(const QString &text) const
{
    throw EDatabaseError(Name.isEmpty() ? text : QStringLiteral("%1: %2").arg(Name, text));
}

void TADOTable::checkActive() const
{
    if (!Active())
        raise(kClosed);
}

bool TADOTable::CanModify() const
{
    return Active() && engine_ && !engine_->ReadOnly();
}

void TADOTable::checkCanModify() const
{
    if (!CanModify())
        raise(kReadOnly);
}

TField *TADOTable::AddField(std::unique_ptr<TField> field)
{
    field->dataSet_ = this;
    field->index_ = int(fields_.size());
    fields_.push_back(std::move(field));
    columnNames_.append(fields_.back()->FieldName);
    return fields_.back().get();
}

TField *TADOTable::FindField(const QString &fieldName) const
{
    for (const auto &f : fields_)
        if (f->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField *TADOTable::FieldByName(const QString &fieldName) const
{
    TField *field = FindField(fieldName);
    if (!field)
        raise(QStringLiteral("Field '%1' not found").arg(fieldName));
    return field;
}

// ---- opening and closing -------------------------------------------------------------------

void TADOTable::SetActive(bool active)
{
    if (opening_) {
        if (active)
            FinishOpen();
        else
            forget();
        return;
    }
    if (active == Active())
        return;
    if (active) {
        openBy([this] { openTable(); });
        return;
    }
    emit ViewAboutToReset();
    // Closing stores nothing: what was not posted is dropped.
    forget();
    modified_ = false;
    insertRow_ = -1;
    emit ViewReset();
    emit StateChanged();
}

// Opens the table over the snapshot `read` puts in place: the view resets around it, and a
// failure leaves the table closed.
void TADOTable::openBy(const std::function<void()> &read)
{
    emit ViewAboutToReset();
    try {
        read();
    } catch (...) {
        forget();
        emit ViewReset();
        throw;
    }
    startFollowing();
    emit ViewReset();
    emit StateChanged();
}

// The snapshot and everything read with it goes.
void TADOTable::forget()
{
    if (reading_.valid())
        reading_.wait(); // what it read, or why it failed, goes with it
    reading_ = {};
    opening_ = false;
    state_ = dsInactive;
    feed_.reset();
    fedWaiting_.clear();
    store_ = RecordStore();
    engine_.reset();
    ordered_.clear();
    view_.clear();
    moved_.clear();
    current_ = -1;
}

void TADOTable::BeginOpen()
{
    if (opening_ || Active())
        return;
    try {
        prepareOpening();
    } catch (...) {
        emit ViewAboutToReset();
        forget();
        emit ViewReset();
        throw;
    }
    opening_ = true;
    try {
        reading_ = std::async(std::launch::async, [engine = engine_.get(), maxRecords = MaxRecords] {
            RecordStore store;
            engine->ReadSnapshot(store, maxRecords);
            return store;
        });
    } catch (const std::system_error &) {
        // No thread to be had: FinishOpen() reads the records itself.
    }
}

void TADOTable::FinishOpen()
{
    if (!opening_)
        return;
    openBy([this] {
        opening_ = false;
        if (reading_.valid())
            store_ = std::exchange(reading_, {}).get();
        else
            engine_->ReadSnapshot(store_, MaxRecords);
        arrangeSnapshot();
    });
}

void TADOTable::openTable()
{
    prepareOpening();
    engine_->ReadSnapshot(store_, MaxRecords);
    arrangeSnapshot();
}

// Everything of an opening that comes before the records are read.
void TADOTable::prepareOpening()
{
    if (!Connection)
        raise(QStringLiteral("Missing Connection or ConnectionString"));
    if (!Connection->Connected())
        Connection->Open();
    TableDefinition definition{TableName, columnNames_, -1};
    for (const auto &field : fields_)
        if (field->DataType() == TFieldType::ftAutoInc && definition.keyColumn < 0)
            definition.keyColumn = field->Index();
    engine_ = Connection->OpenTable(std::move(definition));
    bindFields();
    // Marked before the snapshot is read, the feed misses no change stored after it.
    if (followed_)
        feed_ = engine_->OpenChangeFeed(*followed_);
}

// The view over a snapshot just read: its order, its filter, the first record current.
void TADOTable::arrangeSnapshot()
{
    std::vector<int> order = indexFieldNames_.isEmpty()
                                 ? SnapshotOrder::DeliveryOrder(store_)
                                 : SnapshotOrder::SortedBy(store_, FieldByName(indexFieldNames_)->Index());
    moved_.clear();
    keyIndex_.clear();
    keyIndexed_ = 0;
    heldBack_.clear();
    const std::optional<FilterExpression> filter =
        filtered_ ? std::optional(parseFilter(filter_)) : std::nullopt;
    setOrder(std::move(order), filter);
    state_ = dsBrowse;
    modified_ = false;
    eof_ = false;
    current_ = view_.empty() ? -1 : 0;
}

// Checks that every persistent field has a column of a fitting type in the table, and notes
// the most characters each value may hold: the field's size, or the column's where the file
// declares it narrower.
void TADOTable::bindFields()
{
    const std::vector<EngineColumn> columns = engine_->Columns();
    sizeLimits_.assign(fields_.size(), 0);
    for (const auto &field : fields_) {
        const auto found = std::find_if(columns.begin(), columns.end(), [&](const EngineColumn &c) {
            return c.name.compare(field->FieldName, Qt::CaseInsensitive) == 0;
        });
        if (found == columns.end())
            raise(QStringLiteral("Field '%1' not found").arg(field->FieldName));

        const ColumnKind expected =
            field->DataType() == TFieldType::ftAutoInc ? ColumnKind::Integer32 : ColumnKind::SizedText;
        if (found->type.kind != expected)
            raise(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                      .arg(field->FieldName, field->ExpectedTypeName(), FieldTypeName(found->type.kind)));
        const int declared = found->type.kind == ColumnKind::SizedText ? found->type.size : 0;
        const int own = field->Size;
        sizeLimits_[size_t(field->Index())] = declared > 0 && (own <= 0 || declared < own) ? declared : own;
    }
}

// ---- rows of the view ----------------------------------------------------------------------

int TADOTable::RowCount() const
{
    return int(view_.size()) + (state_ == dsInsert ? 1 : 0);
}

int TADOTable::slotAt(int row) const
{
    if (state_ == dsInsert) {
        if (row == insertRow_)
            return -1;
        if (row > insertRow_)
            --row;
    }
    return view_[size_t(row)];
}

QString TADOTable::DisplayText(int row, int field) const
{
    const bool pendingRow = (state_ == dsEdit || state_ == dsInsert) && row == current_;
    if (pendingRow && written_[size_t(field)])
        return pending_[size_t(field)];
    const int slot = slotAt(row);
    return slot < 0 ? QString() : store_.Text(slot, field);
}

int TADOTable::viewIndexOf(int slot, int hint) const
{
    if (hint >= 0 && hint < int(view_.size()) && view_[size_t(hint)] == slot)
        return hint;
    const auto it = std::find(view_.begin(), view_.end(), slot);
    return it == view_.end() ? -1 : int(it - view_.begin());
}

void TADOTable::setCurrent(int row)
{
    const int previous = current_;
    current_ = row;
    if (previous != row)
        emit CurrentChanged(row, previous);
}

// ---- fields of the current record ----------------------------------------------------------

QString TADOTable::FieldText(int field) const
{
    checkActive();
    if ((state_ == dsEdit || state_ == dsInsert) && written_[size_t(field)])
        return pending_[size_t(field)];
    if (state_ == dsInsert || current_ < 0)
        return QString();
    return store_.Text(view_[size_t(current_)], field);
}

bool TADOTable::FieldIsNull(int field) const
{
    return FieldText(field).isEmpty();
}

void TADOTable::SetFieldText(int field, const QString &text)
{
    checkActive();
    if (state_ != dsEdit && state_ != dsInsert)
        raise(kNotEditing);
    const TField *f = fields_[size_t(field)].get();
    if (f->ReadOnly)
        raise(QStringLiteral("Field '%1' cannot be modified").arg(f->FieldName));
    written_[size_t(field)] = true;
    pending_[size_t(field)] = cutToSize(text, f->Size);
    modified_ = true;
    emit RowChanged(current_);
}

// ---- editing -------------------------------------------------------------------------------

void TADOTable::CheckBrowseMode()
{
    checkActive();
    if (state_ == dsBrowse)
        return;
    emit UpdatingRecord();
    if (modified_)
        Post();
    else
        Cancel();
}

void TADOTable::Edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    if (view_.empty()) {
        Insert();
        return;
    }
    checkCanModify();
    written_.assign(fields_.size(), false);
    pending_.assign(fields_.size(), QString());
    modified_ = false;
    state_ = dsEdit;
    emit StateChanged();
}

void TADOTable::Insert()
{
    checkActive();
    CheckBrowseMode();
    checkCanModify();
    insertAt(current_ < 0 ? 0 : current_);
}

void TADOTable::Append()
{
    checkActive();
    CheckBrowseMode();
    checkCanModify();
    insertAt(int(view_.size()));
}

void TADOTable::insertAt(int row)
{
    written_.assign(fields_.size(), false);
    pending_.assign(fields_.size(), QString());
    modified_ = false;
    rowBeforeInsert_ = current_;
    insertRow_ = row;
    state_ = dsInsert;
    eof_ = false;
    emit RowInserted(row);
    emit StateChanged();
    const int previous = current_ >= row ? current_ + 1 : current_;
    current_ = row;
    emit CurrentChanged(row, previous);
}

void TADOTable::Cancel()
{
    if (state_ == dsEdit) {
        state_ = dsBrowse;
        modified_ = false;
        emit StateChanged();
        emit RowChanged(current_);
    } else if (state_ == dsInsert) {
        const int row = insertRow_;
        state_ = dsBrowse;
        modified_ = false;
        insertRow_ = -1;
        current_ = -1;
        emit RowRemoved(row);
        emit StateChanged();
        setCurrent(rowBeforeInsert_ < int(view_.size()) ? rowBeforeInsert_ : int(view_.size()) - 1);
    }
}

void TADOTable::Post()
{
    checkActive();
    if (state_ != dsEdit && state_ != dsInsert)
        raise(kNotEditing);
    checkSizes();
    if (state_ == dsEdit)
        storeEdit();
    else
        storeNew();
    state_ = dsBrowse;
    modified_ = false;
    insertRow_ = -1;
    emit StateChanged();
    emit RowChanged(current_);
}

// A column that the file declares narrower than its field is held to its size as a rule of the
// database, also where the engine would keep any length (SQLite does): the store is refused as
// the database would refuse it, before anything is sent.
void TADOTable::checkSizes() const
{
    for (int f = 0; f < FieldCount(); ++f) {
        const int limit = sizeLimits_[size_t(f)];
        if (written_[size_t(f)] && limit > 0 && characterCount(pending_[size_t(f)]) > limit)
            throw EDatabaseError(QStringLiteral("Value too long for column \"%1\" (at most %2 characters)")
                                     .arg(fields_[size_t(f)]->FieldName)
                                     .arg(limit));
    }
}

// Writes the changed fields, provided the record still holds what was read for them.
void TADOTable::storeEdit()
{
    const int slot = view_[size_t(current_)];
    std::vector<int> changed;
    RecordValues newValues;
    RecordValueViews oldValues;
    for (int f = 0; f < FieldCount(); ++f) {
        if (!written_[size_t(f)])
            continue;
        changed.push_back(f);
        newValues.push_back(storedForm(pending_[size_t(f)]));
        oldValues.push_back(store_.Value(slot, f));
    }
    if (changed.empty())
        return;
    engine_->Update(store_.RowId(slot), changed, views(newValues), oldValues);
    // What another program changed in the record meanwhile comes back with this store's own
    // change, whole: the held-back news of it is older.
    std::erase_if(heldBack_, [&](const RecordChange &c) { return c.rowId == store_.RowId(slot); });

    RecordValues record;
    for (int f = 0; f < FieldCount(); ++f)
        record.push_back(written_[size_t(f)] ? storedForm(pending_[size_t(f)])
                                             : copied(store_.Value(slot, f)));
    store_.Replace(slot, views(record));
    const int order = orderField();
    if (order >= 0 && written_[size_t(order)])
        moved_.push_back(slot);
}

// Adds the new record with the fields written into it; the database assigns the key, and the
// record as stored goes into the snapshot.
void TADOTable::storeNew()
{
    std::vector<int> columns;
    RecordValues values;
    for (int f = 0; f < FieldCount(); ++f) {
        if (!written_[size_t(f)])
            continue;
        columns.push_back(f);
        values.push_back(storedForm(pending_[size_t(f)]));
    }
    const StoredRecord stored = engine_->Insert(columns, views(values));
    const int slot = store_.Append(stored.rowId, views(stored.values));
    if (filtered_)
        addToOrder(slot, insertRow_);
    moved_.push_back(slot);
    view_.insert(view_.begin() + insertRow_, slot);
}

void TADOTable::Delete()
{
    checkActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (view_.empty())
        raise(kEmpty);
    // A table the database takes no changes for (a read-only file, a reading role) refuses
    // like Edit and Insert, before anything is sent.
    checkCanModify();

    const int row = current_;
    const int slot = view_[size_t(row)];
    RecordValueViews values;
    for (int f = 0; f < FieldCount(); ++f)
        values.push_back(store_.Value(slot, f));
    engine_->Delete(store_.RowId(slot), values);

    store_.MarkDeleted(slot);
    if (filtered_)
        removeFromOrder(slot);
    view_.erase(view_.begin() + row);
    const bool wasEditing = state_ == dsEdit;
    state_ = dsBrowse;
    modified_ = false;
    current_ = -1;
    emit RowRemoved(row);
    if (wasEditing)
        emit StateChanged();
    setCurrent(row < int(view_.size()) ? row : int(view_.size()) - 1);
}

void TADOTable::removeFromOrder(int slot)
{
    const auto it = std::find(ordered_.begin(), ordered_.end(), slot);
    if (it != ordered_.end())
        ordered_.erase(it);
}

// Places a newly stored record in the overall order where it stands in the view: before the
// record that follows it there, or after the one before it.
void TADOTable::addToOrder(int slot, int viewRow)
{
    auto at = ordered_.end();
    if (viewRow < int(view_.size()))
        at = std::find(ordered_.begin(), ordered_.end(), view_[size_t(viewRow)]);
    else if (!view_.empty())
        at = std::find(ordered_.begin(), ordered_.end(), view_.back()) + 1;
    ordered_.insert(at, slot);
}

int TADOTable::orderField() const
{
    const TField *field = indexFieldNames_.isEmpty() ? nullptr : FindField(indexFieldNames_);
    return field ? field->Index() : -1;
}

// Before the filter makes a new view, the records stored since the order was made go to their
// places in it.
void TADOTable::placeMovedRecords()
{
    SnapshotOrder::PlaceMoved(store_, orderField(), order(), std::move(moved_));
    moved_.clear();
}

// ---- moving --------------------------------------------------------------------------------

void TADOTable::SetRecNo(int row)
{
    checkActive();
    if (row == current_)
        return;
    const int targetSlot = slotAt(row);
    // Where the target will stand once the pending edit is ended: one row higher when an
    // unchanged new record above it is dropped, else where it is now.
    const int hint = state_ == dsInsert && !modified_ && row > insertRow_ ? row - 1 : row;
    CheckBrowseMode();
    eof_ = false;
    if (targetSlot >= 0)
        setCurrent(viewIndexOf(targetSlot, hint));
}

void TADOTable::First()
{
    CheckBrowseMode();
    eof_ = view_.empty();
    setCurrent(view_.empty() ? -1 : 0);
}

void TADOTable::Last()
{
    CheckBrowseMode();
    eof_ = view_.empty();
    setCurrent(int(view_.size()) - 1);
}

void TADOTable::Next()
{
    CheckBrowseMode();
    if (current_ + 1 < int(view_.size())) {
        eof_ = false;
        setCurrent(current_ + 1);
    } else {
        eof_ = true;
    }
}

void TADOTable::Prior()
{
    CheckBrowseMode();
    eof_ = view_.empty();
    if (current_ > 0)
        setCurrent(current_ - 1);
}

void TADOTable::MoveBy(int distance)
{
    checkActive();
    if (view_.empty() && state_ != dsInsert)
        return;
    const int target = std::clamp(current_ + distance, 0, RowCount() - 1);
    SetRecNo(target);
}

bool TADOTable::Eof() const
{
    return Active() && (eof_ || view_.empty()) && state_ != dsInsert;
}

bool TADOTable::Bof() const
{
    return Active() && (current_ <= 0);
}

int TADOTable::RecordCount() const
{
    checkActive();
    return int(view_.size());
}

// ---- order and filter ----------------------------------------------------------------------

FilterExpression TADOTable::parseFilter(const QString &text) const
{
    return FilterExpression::Parse(text, columnNames_);
}

// Unfiltered, the view is the order itself, and no second copy of a million records is kept.
void TADOTable::setOrder(std::vector<int> order, const std::optional<FilterExpression> &filter)
{
    if (filter) {
        view_ = SnapshotFilter::Passing(store_, order, *filter);
        ordered_ = std::move(order);
    } else {
        view_ = std::move(order);
        ordered_ = {};
    }
}

void TADOTable::resetView(std::vector<int> order, const std::optional<FilterExpression> &filter,
                          int currentSlot, bool keepRow)
{
    emit ViewAboutToReset();
    setOrder(std::move(order), filter);
    eof_ = false;
    current_ = view_.empty() ? -1 : 0;
    if (keepRow && currentSlot >= 0)
        current_ = std::max(0, viewIndexOf(currentSlot, -1));
    emit ViewReset();
}

void TADOTable::SetIndexFieldNames(const QString &fieldName)
{
    if (fieldName == indexFieldNames_)
        return;
    if (!Active()) {
        indexFieldNames_ = fieldName;
        return;
    }
    const int field = fieldName.isEmpty() ? -1 : FieldByName(fieldName)->Index();
    CheckBrowseMode();
    const int currentSlot = current_ >= 0 ? view_[size_t(current_)] : -1;

    const std::optional<FilterExpression> filter =
        filtered_ ? std::optional(parseFilter(filter_)) : std::nullopt;
    std::vector<int> order =
        field >= 0 ? SnapshotOrder::SortedBy(store_, field) : SnapshotOrder::DeliveryOrder(store_);
    indexFieldNames_ = fieldName;
    moved_.clear();
    resetView(std::move(order), filter, currentSlot, true);
}

void TADOTable::SetFilter(const QString &expression)
{
    if (expression == filter_)
        return;
    if (!Active() || !filtered_) {
        filter_ = expression;
        return;
    }
    CheckBrowseMode();
    const FilterExpression filter = parseFilter(expression);
    placeMovedRecords();
    filter_ = expression;
    resetView(std::move(ordered_), filter, -1, false);
}

void TADOTable::SetFiltered(bool filtered)
{
    if (filtered == filtered_)
        return;
    if (!Active()) {
        filtered_ = filtered;
        return;
    }
    CheckBrowseMode();
    const std::optional<FilterExpression> filter =
        filtered ? std::optional(parseFilter(filter_)) : std::nullopt;
    placeMovedRecords();
    std::vector<int> order = std::move(this->order());
    filtered_ = filtered;
    resetView(std::move(order), filter, -1, false);
}

// ---- changes stored by other programs ------------------------------------------------------

void TADOTable::FollowChanges(ChangeCounter counter, int intervalMs)
{
    followed_ = std::move(counter);
    followIntervalMs_ = intervalMs;
}

void TADOTable::startFollowing()
{
    if (!feed_)
        return;
    feed_->OnChanges = [this](std::vector<RecordChange> changes) { takeFedChanges(std::move(changes)); };
    feed_->OnReachable = [this](bool reachable) { emit ChangesReachable(reachable); };
    feed_->Start(followIntervalMs_);
}

void TADOTable::takeFedChanges(std::vector<RecordChange> changes)
{
    fedWaiting_.insert(fedWaiting_.end(), std::make_move_iterator(changes.begin()),
                       std::make_move_iterator(changes.end()));
    if (HoldChanges && HoldChanges())
        return;
    const std::vector<RecordChange> now = std::move(fedWaiting_);
    fedWaiting_.clear();
    ApplyChanges(now);
}

void TADOTable::ApplyChanges(const std::vector<RecordChange> &changes)
{
    if (!Active())
        return;
    // The latest news of each record counts; what was held back comes first, being older.
    std::vector<RecordChange> pending = std::move(heldBack_);
    heldBack_.clear();
    pending.insert(pending.end(), changes.begin(), changes.end());
    std::unordered_map<std::int64_t, size_t> latest;
    for (size_t i = 0; i < pending.size(); ++i)
        latest[pending[i].rowId] = i;

    const int editedSlot = state_ == dsEdit ? view_[size_t(current_)] : -1;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (latest[pending[i].rowId] != i)
            continue;
        if (editedSlot >= 0 && slotOfRowId(pending[i].rowId) == editedSlot)
            heldBack_.push_back(std::move(pending[i]));
        else
            takeChange(pending[i]);
    }
}

void TADOTable::takeChange(const RecordChange &change)
{
    const int slot = slotOfRowId(change.rowId);
    if (slot >= 0 && store_.IsDeleted(slot))
        return; // deleted here or before: a key is never given again
    if (!change.values) {
        if (slot >= 0)
            dropChangedRecord(slot);
    } else if (slot < 0) {
        addChangedRecord(change);
    } else {
        replaceChangedRecord(slot, *change.values);
    }
}

// The slot holding `rowId`, -1 when none does. Records read in key order need no sorting; those
// appended since (stored here or by others) join the index as they are first looked for.
int TADOTable::slotOfRowId(std::int64_t rowId)
{
    auto byRowId = [this](int a, int b) { return store_.RowId(a) < store_.RowId(b); };
    if (keyIndexed_ == 0 && keyIndex_.empty()) {
        keyIndex_.resize(size_t(store_.SlotCount()));
        for (int slot = 0; slot < store_.SlotCount(); ++slot)
            keyIndex_[size_t(slot)] = slot;
        if (!std::is_sorted(keyIndex_.begin(), keyIndex_.end(), byRowId))
            std::sort(keyIndex_.begin(), keyIndex_.end(), byRowId);
        keyIndexed_ = store_.SlotCount();
    }
    for (; keyIndexed_ < store_.SlotCount(); ++keyIndexed_)
        keyIndex_.insert(std::upper_bound(keyIndex_.begin(), keyIndex_.end(), keyIndexed_, byRowId),
                         keyIndexed_);
    const auto at = std::lower_bound(keyIndex_.begin(), keyIndex_.end(), rowId,
                                     [this](int slot, std::int64_t id) { return store_.RowId(slot) < id; });
    return at != keyIndex_.end() && store_.RowId(*at) == rowId ? *at : -1;
}

// The row of the view's record `viewIndex` among the rows shown, a new record being typed
// included.
int TADOTable::displayRow(int viewIndex) const
{
    return state_ == dsInsert && viewIndex >= insertRow_ ? viewIndex + 1 : viewIndex;
}

void TADOTable::addChangedRecord(const RecordChange &change)
{
    const int slot = store_.Append(change.rowId, views(*change.values));
    if (filtered_)
        ordered_.push_back(slot);
    moved_.push_back(slot);
    if (filtered_ && SnapshotFilter::Passing(store_, {slot}, parseFilter(filter_)).empty())
        return;
    view_.push_back(slot);
    const int row = displayRow(int(view_.size()) - 1);
    emit RowInserted(row);
    if (current_ < 0)
        setCurrent(row);
}

// A record's row in the view is its slot until the view is first ordered, filtered or loses
// a record: the slot is the hint that finds most rows of a long run of changes at once.
void TADOTable::replaceChangedRecord(int slot, const RecordValues &values)
{
    bool same = true, orderChanged = false;
    const int order = orderField();
    for (int f = 0; f < FieldCount(); ++f) {
        const auto now = store_.Value(slot, f);
        const auto news = view(values[size_t(f)]);
        if (now != news) {
            same = false;
            orderChanged = orderChanged || f == order;
        }
    }
    if (same)
        return;
    store_.Replace(slot, views(values));
    if (orderChanged)
        moved_.push_back(slot);
    const int index = viewIndexOf(slot, slot);
    if (index >= 0)
        emit RowChanged(displayRow(index));
}

void TADOTable::dropChangedRecord(int slot)
{
    store_.MarkDeleted(slot);
    if (filtered_)
        removeFromOrder(slot);
    const int index = viewIndexOf(slot, slot);
    if (index < 0)
        return;
    const int row = displayRow(index);
    view_.erase(view_.begin() + index);
    if (state_ == dsInsert && index < insertRow_)
        --insertRow_;
    if (row != current_) {
        // The current record stays current; the grid's cursor follows it as the row goes.
        if (current_ > row)
            --current_;
        emit RowRemoved(row);
        return;
    }
    current_ = -1;
    emit RowRemoved(row);
    eof_ = false;
    setCurrent(row < RowCount() ? row : RowCount() - 1);
}
