#pragma once
// The item model through which the grid's view reads a table component: one row per row of the
// table's view (a new record not yet stored included), one column per visible field. It holds
// no records of its own; it turns the table's change notices into the model signals the view
// needs.

#include "platform/data/TADOTable.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What the indicator column shows beside a row (the value of IndicatorRole).
    enum Indicator { NoIndicator, BrowseIndicator, EditIndicator, InsertIndicator };
    static constexpr int IndicatorRole = Qt::UserRole + 1;

    explicit GridModel(QObject *parent = nullptr);

    void SetDataSet(TADOTable *table);
    TADOTable *DataSet() const { return table_; }

    // The field shown in a column (a logical column of the model), nullptr when out of range.
    TField *FieldOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void connectTable();
    void readColumns();
    void viewAboutToReset();
    void viewReset();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void indicatorChanged(int row);
    static constexpr int kNoIndicatorPending = -2;
    int indicatorLeftRow_ = kNoIndicatorPending; // the row whose mark waits to be cleared
    Indicator indicatorFor(int row) const;

    QPointer<TADOTable> table_;
    // The field index behind each column: the table's visible fields, in field-list order.
    std::vector<int> columns_;
    // The rows announced to the view so far. The table changes first and notifies afterwards,
    // so the count the view was told lags the table's for the length of one notice; data()
    // checks both.
    int rows_ = 0;
};
