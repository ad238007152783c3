#pragma once
// The data source: binds data-aware controls (the grid) to a table component. With AutoEdit
// on, a control puts the current record into editing as soon as the user types.

#include <QObject>

class TADOTable;

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner = nullptr) : QObject(owner) {}
    TADOTable *DataSet = nullptr;
    bool AutoEdit = true;
};
