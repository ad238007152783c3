#pragma once
// What the Сервис windows need to know of the whole catalogue beyond the view the main window
// shows (which a filter may narrow): the ISBNs it holds and its newest
// key. Each column is read through a table component of its own over the main window's
// connection, so file and server catalogues are read alike.

#include <QString>
#include <set>

class TADOConnection;
class TADOTable;

// The ISBN-13 of every record whose ISBN is valid, ISBN-10s converted.
std::set<QString> CatalogueIsbns(TADOConnection &connection);

// The largest key of the catalogue, 0 when it is empty.
qint64 LargestKey(TADOConnection &connection);

// Makes the record of the view with the smallest key above `key` current; false when the view
// holds none.
bool GoToFirstKeyAfter(TADOTable &table, qint64 key);
