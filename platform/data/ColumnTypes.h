#pragma once
// How the declared type of a database column maps to the kinds of field the data components
// know. SQLite keeps any value in any column, so the declared type name is all there is to go by.

#include <QString>

enum class ColumnKind {
    Integer32, // INTEGER, INT, SMALLINT, ... and auto-increment keys
    Integer64, // BIGINT, INT8, ...
    SizedText, // VARCHAR(n), CHAR(n), TEXT(n), ...
    LongText,  // TEXT, CLOB, MEMO, ... without a size
    Real,
    Other,
};

struct ColumnType {
    ColumnKind kind = ColumnKind::Other;
    int size = 0; // characters, for SizedText
};

ColumnType ClassifyDeclaredType(const QString &declaredType);

// The field type name the failure texts use for a kind ("Integer", "WideString", ...).
QString FieldTypeName(ColumnKind kind);
