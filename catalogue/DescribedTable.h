#pragma once
// A table described once for both engines: the file store and the server's schema
// (ServerSchema.cpp) each make it from this description, column by column. The Federal list's,
// the stocktakings' and the lending tables are described so. A table's first column is its
// primary key.

#include <QString>
#include <QStringList>
#include <vector>

enum class ListColumnType {
    Row,             // a number the engine gives each new row
    Integer,         // a number the store gives, never empty
    OptionalInteger, // a number or nothing
    Text,            // never NULL; may be empty
    Date,            // a day, never empty
    OptionalDate,    // a day or nothing
};

struct ListColumn {
    QString name;
    ListColumnType type;
};

struct ListTable {
    QString name;
    std::vector<ListColumn> columns;
    QStringList unique = {}; // the columns no two rows share together; none when empty
    bool replaced = false;   // a row may be replaced (a later decision on the same pair)
    // A text column that at most one row leaves empty (a partial unique index); none when empty.
    QString atMostOneEmpty = {};
};

// The column's definition in a catalogue file, its quoted name first. A day is ISO text that
// SQLite's date() reads back unchanged, as the accounts keep theirs.
QString FileColumnDefinition(const ListColumn &column);
