#pragma once
// What the Сервис windows need to know of the whole catalogue beyond the view the main window
// shows (which a filter may narrow): the ISBNs it holds and its newest key, read through the
// catalogue store over the main window's connection.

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
