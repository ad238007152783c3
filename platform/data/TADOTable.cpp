#include "TADOTable.h"

#include "ColumnTypes.h"
#include "SqliteStatement.h"
#include "TADOConnection.h"
#include "TextOrder.h"
#include "platform/failure/Exception.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <numeric>
#include <sqlite3.h>

namespace {

const QString kClosed = QStringLiteral("Cannot perform this operation on a closed dataset");
const QString kEmpty = QStringLiteral("Cannot perform this operation on an empty dataset");
const QString kReadOnly = QStringLiteral("Cannot modify a read-only dataset");
const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");
const QString kConflict =
    QStringLiteral("The record has been changed or deleted by another program since it was read; "
                   "the change was not stored");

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

// Calls `settle` for every run of equal prefixes that the prefixes alone do not order.
template <class Iterator, class Settle>
void settleRuns(Iterator begin, Iterator end, int skip, const Settle &settle)
{
    for (auto run = begin; run != end;) {
        bool settled = true;
        auto last = run;
        for (; last != end && last->prefix == run->prefix; ++last)
            settled = settled && last->prefix.settled;
        if (!settled && last - run > 1)
            settle(run, last, skip);
        run = last;
    }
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
    return Active() && Connection && !Connection->ReadOnly();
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
    if (active == Active())
        return;
    emit ViewAboutToReset();
    if (active) {
        try {
            openTable();
        } catch (...) {
            store_ = RecordStore();
            ordered_.clear();
            view_.clear();
            state_ = dsInactive;
            current_ = -1;
            emit ViewReset();
            throw;
        }
    } else {
        // Closing stores nothing: what was not posted is dropped.
        state_ = dsInactive;
        store_ = RecordStore();
        ordered_.clear();
        view_.clear();
        current_ = -1;
        modified_ = false;
        insertRow_ = -1;
    }
    emit ViewReset();
    emit StateChanged();
}

void TADOTable::openTable()
{
    if (!Connection)
        raise(QStringLiteral("Missing Connection or ConnectionString"));
    if (!Connection->Connected())
        Connection->Open();
    bindFields();
    readRecords();

    std::vector<int> ordered(size_t(store_.SlotCount()));
    std::iota(ordered.begin(), ordered.end(), 0);
    if (!indexFieldNames_.isEmpty())
        ordered = sortedSlots(FieldByName(indexFieldNames_)->Index());
    ordered_ = std::move(ordered);
    view_ = filtered_ ? filteredView(parseFilter(filter_)) : ordered_;
    state_ = dsBrowse;
    modified_ = false;
    eof_ = false;
    current_ = view_.empty() ? -1 : 0;
}

// Checks that every persistent field has a column of a fitting type in the table.
void TADOTable::bindFields()
{
    SqliteStatement columns(Connection->Handle(),
                            QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QuoteIdentifier(TableName)));
    for (const auto &field : fields_) {
        int found = -1;
        for (int c = 0; c < columns.ColumnCount() && found < 0; ++c)
            if (columns.ColumnName(c).compare(field->FieldName, Qt::CaseInsensitive) == 0)
                found = c;
        if (found < 0)
            raise(QStringLiteral("Field '%1' not found").arg(field->FieldName));

        const ColumnType type = ClassifyDeclaredType(columns.DeclaredType(found));
        const ColumnKind expected =
            field->DataType() == TFieldType::ftAutoInc ? ColumnKind::Integer32 : ColumnKind::SizedText;
        if (type.kind != expected)
            raise(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                      .arg(field->FieldName, field->ExpectedTypeName(), FieldTypeName(type.kind)));
    }
}

void TADOTable::readRecords()
{
    QStringList names;
    for (const auto &field : fields_)
        names.append(QuoteIdentifier(field->FieldName));
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(names.join(u','), QuoteIdentifier(TableName));
    if (MaxRecords > 0)
        sql += QStringLiteral(" LIMIT %1").arg(MaxRecords);
    SqliteStatement select(Connection->Handle(), sql);

    // The file's size is a good bound for the text it holds; reserving it up front spares the
    // arena's growth from copying a large catalogue several times over.
    store_ = RecordStore(FieldCount());
    store_.Reserve(0, size_t(std::max<qint64>(0, QFileInfo(Connection->FileName()).size())));
    std::vector<std::optional<QByteArrayView>> values(fields_.size());
    std::vector<std::array<char, 24>> numbers(fields_.size());
    while (select.Step()) {
        for (int f = 0; f < FieldCount(); ++f)
            values[size_t(f)] = select.TextOf(f + 1, numbers[size_t(f)]);
        store_.Append(select.Int(0), values);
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

// Writes the changed fields; the WHERE clause holds their values as read, so a record that
// another program changed or deleted in between matches nothing and the store is refused.
void TADOTable::storeEdit()
{
    const int slot = view_[size_t(current_)];
    QStringList assignments, checks;
    std::vector<int> changed;
    for (int f = 0; f < FieldCount(); ++f) {
        if (!written_[size_t(f)])
            continue;
        changed.push_back(f);
        const QString column = QuoteIdentifier(fields_[size_t(f)]->FieldName);
        assignments.append(QStringLiteral("%1=?").arg(column));
        checks.append(QStringLiteral("%1 IS ?").arg(column));
    }
    if (changed.empty())
        return;

    std::vector<std::optional<QByteArray>> newValues;
    for (int f : changed)
        newValues.push_back(storedForm(pending_[size_t(f)]));
    {
        sqlite3 *db = Connection->Handle();
        SqliteTransaction transaction(db);
        SqliteStatement update(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid=? AND %3")
                                       .arg(QuoteIdentifier(TableName), assignments.join(u','),
                                            checks.join(QStringLiteral(" AND "))));
        int parameter = 1;
        for (const auto &value : newValues)
            update.Bind(parameter++, view(value));
        update.Bind(parameter++, store_.RowId(slot));
        for (int f : changed)
            update.Bind(parameter++, store_.Value(slot, f));
        update.Step();
        if (sqlite3_changes(db) != 1)
            throw EDatabaseError(kConflict);
        transaction.Commit();
    }

    std::vector<std::optional<QByteArray>> copies;
    for (int f = 0; f < FieldCount(); ++f) {
        if (written_[size_t(f)]) {
            copies.push_back(storedForm(pending_[size_t(f)]));
        } else {
            const auto v = store_.Value(slot, f);
            copies.push_back(v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt);
        }
    }
    std::vector<std::optional<QByteArrayView>> values;
    for (const auto &c : copies)
        values.push_back(view(c));
    store_.Replace(slot, values);
}

// Adds the new record with the fields written into it; the database assigns the key, and the
// record as stored is read back into the snapshot.
void TADOTable::storeNew()
{
    QStringList columns, marks;
    std::vector<std::optional<QByteArray>> values;
    for (int f = 0; f < FieldCount(); ++f) {
        if (!written_[size_t(f)])
            continue;
        columns.append(QuoteIdentifier(fields_[size_t(f)]->FieldName));
        marks.append(QStringLiteral("?"));
        values.push_back(storedForm(pending_[size_t(f)]));
    }
    const QString table = QuoteIdentifier(TableName);
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));

    sqlite3 *db = Connection->Handle();
    SqliteTransaction transaction(db);
    SqliteStatement insert(db, sql);
    for (size_t i = 0; i < values.size(); ++i)
        insert.Bind(int(i) + 1, view(values[i]));
    insert.Step();
    const qint64 rowId = sqlite3_last_insert_rowid(db);

    QStringList names;
    for (const auto &field : fields_)
        names.append(QuoteIdentifier(field->FieldName));
    SqliteStatement readBack(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(names.join(u','), table));
    readBack.Bind(1, rowId);
    if (!readBack.Step())
        throw EDatabaseError(kConflict);
    std::vector<std::optional<QByteArray>> stored;
    for (int f = 0; f < FieldCount(); ++f) {
        const auto v = readBack.Text(f);
        stored.push_back(v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt);
    }
    transaction.Commit();

    std::vector<std::optional<QByteArrayView>> views;
    for (const auto &s : stored)
        views.push_back(view(s));
    const int slot = store_.Append(rowId, views);
    addToOrder(slot, insertRow_);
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

    const int row = current_;
    const int slot = view_[size_t(row)];
    QStringList checks;
    for (const auto &field : fields_)
        checks.append(QStringLiteral("%1 IS ?").arg(QuoteIdentifier(field->FieldName)));
    {
        sqlite3 *db = Connection->Handle();
        SqliteTransaction transaction(db);
        SqliteStatement erase(db, QStringLiteral("DELETE FROM %1 WHERE rowid=? AND %2")
                                      .arg(QuoteIdentifier(TableName), checks.join(QStringLiteral(" AND "))));
        erase.Bind(1, store_.RowId(slot));
        for (int f = 0; f < FieldCount(); ++f)
            erase.Bind(f + 2, store_.Value(slot, f));
        erase.Step();
        if (sqlite3_changes(db) != 1)
            throw EDatabaseError(kConflict);
        transaction.Commit();
    }

    store_.MarkDeleted(slot);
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

std::vector<int> TADOTable::sortedSlots(int field) const
{
    // Sort by a packed prefix of each text, computed in one pass over the store in its own
    // order (the arena is read front to back), then settle the runs of equal prefixes that the
    // prefix cannot decide by the full comparison. Ties keep the order in which the database
    // delivered the records.
    struct Entry { TextOrder::SortPrefix prefix; int slot; };
    std::vector<Entry> entries;
    entries.reserve(size_t(store_.SlotCount()));
    for (int slot = 0; slot < store_.SlotCount(); ++slot) {
        if (store_.IsDeleted(slot))
            continue;
        const auto v = store_.Value(slot, field);
        TextOrder::SortPrefix prefix;
        if (v)
            prefix = TextOrder::Prefix(*v);
        else
            prefix.settled = true;
        entries.push_back({prefix, slot});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.prefix == b.prefix ? a.slot < b.slot : a.prefix < b.prefix;
    });
    auto fullLess = [&](const Entry &a, const Entry &b) {
        const auto va = store_.Value(a.slot, field), vb = store_.Value(b.slot, field);
        return TextOrder::Compare(va.value_or(QByteArrayView()), vb.value_or(QByteArrayView())) < 0;
    };
    // A run of texts that share their first characters (titles of one series) is ordered by the
    // prefixes of the characters that follow, 16 at a time, before the full comparison is left
    // to settle what remains.
    std::function<void(std::vector<Entry>::iterator, std::vector<Entry>::iterator, int)> settleRun =
        [&](auto run, auto end, int skip) {
            const bool refinable = skip < 64 && std::all_of(run, end, [](const Entry &e) { return e.prefix.continues; });
            if (!refinable) {
                std::stable_sort(run, end, fullLess);
                return;
            }
            for (auto e = run; e != end; ++e)
                e->prefix = TextOrder::Prefix(*store_.Value(e->slot, field), skip + 16);
            std::sort(run, end, [](const Entry &a, const Entry &b) {
                return a.prefix == b.prefix ? a.slot < b.slot : a.prefix < b.prefix;
            });
            settleRuns(run, end, skip + 16, settleRun);
        };
    settleRuns(entries.begin(), entries.end(), 0, settleRun);
    std::vector<int> result;
    result.reserve(entries.size());
    for (const Entry &e : entries)
        result.push_back(e.slot);
    return result;
}

FilterExpression TADOTable::parseFilter(const QString &text) const
{
    return FilterExpression::Parse(text, columnNames_);
}

std::vector<int> TADOTable::filteredView(const FilterExpression &filter) const
{
    if (filter.AcceptsAll())
        return ordered_;
    // Test the records in the store's own order, which reads the arena front to back, then
    // take the passing ones in the order in force.
    std::vector<bool> passes(size_t(store_.SlotCount()), false);
    for (int slot = 0; slot < store_.SlotCount(); ++slot) {
        if (!store_.IsDeleted(slot))
            passes[size_t(slot)] = filter.Accepts([&](int column) { return store_.Value(slot, column); });
    }
    std::vector<int> result;
    for (int slot : ordered_)
        if (passes[size_t(slot)])
            result.push_back(slot);
    return result;
}

void TADOTable::resetView(std::vector<int> ordered, std::vector<int> view, int currentSlot, bool keepRow)
{
    emit ViewAboutToReset();
    ordered_ = std::move(ordered);
    view_ = std::move(view);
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

    std::vector<int> ordered;
    if (field >= 0) {
        ordered = sortedSlots(field);
    } else {
        for (int slot = 0; slot < store_.SlotCount(); ++slot)
            if (!store_.IsDeleted(slot))
                ordered.push_back(slot);
    }
    std::swap(ordered_, ordered);
    std::vector<int> view = filtered_ ? filteredView(parseFilter(filter_)) : ordered_;
    std::swap(ordered_, ordered);
    indexFieldNames_ = fieldName;
    resetView(std::move(ordered), std::move(view), currentSlot, true);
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
    std::vector<int> view = filteredView(parseFilter(expression));
    filter_ = expression;
    resetView(ordered_, std::move(view), -1, false);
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
    std::vector<int> view = filtered ? filteredView(parseFilter(filter_)) : ordered_;
    filtered_ = filtered;
    resetView(ordered_, std::move(view), -1, false);
}
