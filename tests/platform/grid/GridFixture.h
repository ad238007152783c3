#pragma once
// A grid over a small generic table in a real SQLite file: Key (hidden), A (5 characters), B (10)
// and Comment (10 characters in the field, but the database takes at most 3), shown in a
// window; plus readers for what the grid shows and what the file holds.

#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/grid/TDBGrid.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

class GridFixture {
public:
    // Makes the file with `records` records: A "a<i>" (counting from 1, modulo 10000), B "b<i>".
    explicit GridFixture(int records = 3);

    // Binds the grid to the table as it is and shows the window with the grid focused.
    bool Show();
    // Opens the table, then Show().
    bool Open();

    TField *A = nullptr;
    TField *B = nullptr;
    TField *Comment = nullptr;

    // The file's records in Key order as "A:B", a missing value as the empty text.
    QStringList Stored() const;
    // Column A as the grid shows it, row by row.
    QStringList ShownA() const;
    // Runs SQL on the file directly.
    void Execute(const QString &sql) const;

    QTemporaryDir dir;
    QString path;
    TADOConnection connection;
    TADOTable table;
    TDataSource source;
    QWidget window;
    TDBGrid *grid = nullptr;
};
