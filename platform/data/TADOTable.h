#pragma once
// The table component: one table of the connection's database read whole into memory (a static
// client-side snapshot), with a current record, a pending edit, an order and a filter. Every
// store or delete is written to the database at once as its own transaction, optimistically: the
// record is not locked while edited, and a change made by another program in between is
// detected and refused. What differs between engines lies behind TableEngine.
//
// The component is the single authority on the view; data-aware controls read it through
// RowCount()/DisplayText() and follow its change notices (the signals below).

#include "ChangeFeed.h"
#include "Fields.h"
#include "RecordChange.h"
#include "platform/data/snapshot/FilterExpression.h"
#include "platform/data/snapshot/RecordStore.h"

#include <QObject>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class TADOConnection;
class TableEngine;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TCursorLocation { clUseServer, clUseClient };
enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };

class TADOTable : public QObject {
    Q_OBJECT
public:
    explicit TADOTable(QObject *owner = nullptr);
    ~TADOTable() override;

    // The component's name, which precedes the failure texts the component raises itself.
    QString Name;
    TADOConnection *Connection = nullptr;
    QString TableName;
    TCursorLocation CursorLocation = clUseClient;
    TCursorType CursorType = ctStatic;
    TADOLockType LockType = ltOptimistic;
    int MaxRecords = 0; // 0: every record

    // Persistent fields, in field-list order; added while the table is closed.
    TField *AddField(std::unique_ptr<TField> field);
    int FieldCount() const { return int(fields_.size()); }
    TField *Fields(int index) const { return fields_[size_t(index)].get(); }
    TField *FindField(const QString &fieldName) const;
    TField *FieldByName(const QString &fieldName) const; // throws "Field '%s' not found"

    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    // Opening in two steps, for a caller that has other work meanwhile (a window to build):
    // BeginOpen() does what Open() does before the records are read, and fails as it would;
    // the records are then read on a thread of their own while the caller goes on. FinishOpen()
    // waits for them and opens the table over them, or raises what the reading raised. Until
    // then the table reports itself closed, and the connection is the reading's: the caller
    // leaves both alone. Close() or destroying the table waits for the reading and drops it.
    void BeginOpen();
    void FinishOpen();

    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }
    bool CanModify() const;

    void Edit();
    void Insert(); // a new record above the current one
    void Append(); // a new record after the last one
    void Delete();
    void Post();
    void Cancel();
    // Ends the pending edit: stores it when Modified, drops it otherwise.
    void CheckBrowseMode();

    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;

    // The current row of the view (counting a new record not yet stored), -1 when none.
    int RecNo() const { return current_; }
    // Makes `row` current, ending the pending edit first when it is another row.
    void SetRecNo(int row);

    QString IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString &fieldName);
    QString Filter() const { return filter_; }
    void SetFilter(const QString &expression);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);

    // For data-aware controls: the rows shown, a new record not yet stored included.
    int RowCount() const;
    QString DisplayText(int row, int field) const;

    // Used by the field components.
    QString FieldText(int field) const;
    bool FieldIsNull(int field) const;
    void SetFieldText(int field, const QString &text);

    // Brings the snapshot up to date with what other programs stored, by the rules for records
    // that change: a changed record keeps its place and shows its new values, a new one joins
    // the end of the view (when it passes the filter), a deleted one leaves it, the next record
    // becoming current if it was. Records changed or added are noted, as stored ones are, and
    // go to their places in the order at the next change of the filter. The record being edited
    // is never touched: its change is held back until the edit ends, and its conflict is found
    // at its store. A change that repeats what the snapshot holds does nothing.
    void ApplyChanges(const std::vector<RecordChange> &changes);

    // Follows what other programs store in the table, where its engine keeps the change counter
    // `counter` (a server's): at each opening the feed is marked before the snapshot is read and
    // started after it, asks every `intervalMs`, and its changes are applied by ApplyChanges.
    // Without such a counter the table works as before. Set while the table is closed.
    void FollowChanges(ChangeCounter counter, int intervalMs);
    // While this says so (a box is open), changes that come wait, and are applied with the
    // first that come after it stops saying so.
    std::function<bool()> HoldChanges;

signals:
    void ViewAboutToReset();
    void ViewReset(); // open, close, order or filter changed
    void RowInserted(int row);
    void RowRemoved(int row);
    void RowChanged(int row); // values of one row
    void CurrentChanged(int row, int previousRow);
    void StateChanged();
    // Sent before a pending edit is ended, so controls write what their editors hold.
    void UpdatingRecord();
    // The feed of other programs' changes can no longer reach its source (false; the changes
    // wait there) or can again (true).
    void ChangesReachable(bool reachable);

private:
    [[noreturn]] void raise(const QString &text) const;
    void checkActive() const;
    void checkCanModify() const;

    void openBy(const std::function<void()> &read);
    void openTable();
    void prepareOpening();
    void arrangeSnapshot();
    void forget();
    void startFollowing();
    void takeFedChanges(std::vector<RecordChange> changes);
    void bindFields();
    void insertAt(int row);
    void checkSizes() const;
    void storeEdit();
    void storeNew();
    void setCurrent(int row);

    int slotAt(int row) const; // the record shown at a row; -1 for the new record
    int viewIndexOf(int slot, int hint) const;
    FilterExpression parseFilter(const QString &text) const;
    void setOrder(std::vector<int> order, const std::optional<FilterExpression> &filter);
    void resetView(std::vector<int> order, const std::optional<FilterExpression> &filter, int currentSlot,
                   bool keepRow);
    // Every live record in the order in force.
    std::vector<int> &order() { return filtered_ ? ordered_ : view_; }
    void removeFromOrder(int slot);
    void addToOrder(int slot, int viewRow);
    int orderField() const;
    void placeMovedRecords();

    int slotOfRowId(std::int64_t rowId);
    int displayRow(int viewIndex) const;
    void takeChange(const RecordChange &change);
    void addChangedRecord(const RecordChange &change);
    void replaceChangedRecord(int slot, const RecordValues &values);
    void dropChangedRecord(int slot);

    std::vector<std::unique_ptr<TField>> fields_;
    QStringList columnNames_;
    std::unique_ptr<TableEngine> engine_;
    RecordStore store_;
    // Filtered, every live record in the order in force and those of them that pass the filter;
    // unfiltered, the view alone holds the order, and ordered_ is empty.
    std::vector<int> ordered_;
    std::vector<int> view_;
    // Records stored since the order was last made: a new record stays where it was typed and
    // an edited one where it was, until the order or the filter next changes.
    std::vector<int> moved_;
    // Slots by ascending rowid, for finding the record of a change; covers the first
    // keyIndexed_ slots and is built at the first change.
    std::vector<int> keyIndex_;
    int keyIndexed_ = 0;
    std::vector<RecordChange> heldBack_; // changes to the record being edited
    std::optional<ChangeCounter> followed_;
    int followIntervalMs_ = 1000;
    std::unique_ptr<ChangeFeed> feed_;
    std::vector<RecordChange> fedWaiting_; // changes fed while HoldChanges said to wait
    std::vector<int> sizeLimits_;          // per field, the most characters a value may hold; 0: none
    // Between BeginOpen() and FinishOpen(): the records being read (invalid where no thread was
    // to be had, and FinishOpen() reads them itself). Declared after the engine it reads through,
    // so that it is waited for before the engine goes.
    bool opening_ = false;
    std::future<RecordStore> reading_;

    TDataSetState state_ = dsInactive;
    int current_ = -1;
    bool eof_ = false;
    bool modified_ = false;
    int insertRow_ = -1;
    int rowBeforeInsert_ = -1;
    std::vector<bool> written_;
    std::vector<QString> pending_;

    QString indexFieldNames_;
    QString filter_;
    bool filtered_ = false;
};
