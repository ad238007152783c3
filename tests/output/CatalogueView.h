#pragma once
// The catalogue view of the export tests: the main window's data components, set up by the
// program's own binding and opened over a test catalogue's program directory.

#include "catalogue/CatalogueBinding.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>

struct CatalogueView {
    TADOConnection connection;
    TADOTable table;
    TDataSource source;

    // The connection names db.mdb relative to the current directory, as in the program.
    explicit CatalogueView(const TestCatalogue &files)
    {
        SetUpCatalogue(connection, table, source);
        QDir::setCurrent(files.Directory());
        connection.Open();
        table.Open();
    }
};
