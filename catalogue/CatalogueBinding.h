#pragma once
// The main window's data components for the catalogue: the connection to db.mdb (or to the
// server that tomariy.conf names), the table component over Main with its nine persistent
// fields, and the data source for the grid, set up as the window definition has them and opened
// in the designed order.

class TADOConnection;
class TADOTable;
class TDataSource;
class TAutoIncField;
class TWideStringField;

struct CatalogueFields {
    TAutoIncField *key = nullptr;
    TWideStringField *books[8] = {};
};

inline const char kCatalogueConnectionString[] =
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db.mdb;Persist Security Info=False";

// Applies the settings and creates the fields (the table stays closed).
CatalogueFields SetUpCatalogue(TADOConnection &connection, TADOTable &table, TDataSource &source);

// Opens the connection, then begins opening the table (TADOTable::BeginOpen), whose records
// are then read while the window is built; FinishOpeningCatalogue() waits for them. Each failure
// is shown in the application error box and opening goes on, so a missing file gives two reports
// (the connection's, then the table's own second try) and the window opens with the table
// closed. When db.mdb is an old Access file, both reports name the companion tool's command that
// converts it.
void BeginOpeningCatalogue(TADOConnection &connection, TADOTable &table);
// Opens the table over the records read; a failure of the reading is reported as above.
void FinishOpeningCatalogue(TADOConnection &connection, TADOTable &table);

// Other workstations' changes, live: on a catalogue on a server, the table follows the server's
// change counter, asking once a second (set before the table opens). On a file, and on a
// server catalogue made before the counter existed, nothing of this runs.
void FollowOtherWorkstations(TADOTable &table);
inline constexpr int kOtherWorkstationsPollMs = 1000;
