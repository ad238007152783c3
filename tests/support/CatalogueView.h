#pragma once
// The main window's data components for tests: set up by the program's own binding over a test
// catalogue's program directory, and opened as the window opens them.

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
    CatalogueFields fields;

    // The connection names db.mdb relative to the current directory, as in the program.
    explicit CatalogueView(const TestCatalogue &files, bool open = true)
    {
        QDir::setCurrent(files.Directory());
        fields = SetUpCatalogue(connection, table, source);
        if (open)
            table.Open();
    }
};
