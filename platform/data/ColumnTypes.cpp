#include "ColumnTypes.h"

#include <QRegularExpression>

ColumnType ClassifyDeclaredType(const QString &declaredType)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([A-Za-z][A-Za-z ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*\d+\s*)?\))?\s*$)"));
    const auto match = pattern.match(declaredType);
    if (!match.hasMatch())
        return {ColumnKind::Other, 0};
    const QString name = match.captured(1).simplified().toUpper();
    const bool hasSize = !match.captured(2).isEmpty();
    const int size = match.captured(2).toInt();

    static const QStringList int32 = {"INT",  "INTEGER", "SMALLINT", "TINYINT", "MEDIUMINT",
                                      "INT2", "INT4",    "LONG",     "COUNTER", "AUTOINCREMENT"};
    static const QStringList int64 = {"BIGINT", "INT8", "UNSIGNED BIG INT", "LONGLONG"};
    static const QStringList text = {
        "VARCHAR",           "NVARCHAR",         "CHAR",  "NCHAR", "CHARACTER", "TEXT",
        "VARYING CHARACTER", "NATIVE CHARACTER", "STRING"};
    static const QStringList longText = {"TEXT", "CLOB", "MEMO", "LONGTEXT", "NTEXT", "MEDIUMTEXT"};
    static const QStringList real = {"REAL", "FLOAT", "DOUBLE", "DOUBLE PRECISION"};

    if (int32.contains(name))
        return {ColumnKind::Integer32, 0};
    if (int64.contains(name))
        return {ColumnKind::Integer64, 0};
    if (hasSize && text.contains(name))
        return {ColumnKind::SizedText, size};
    if (longText.contains(name) || (!hasSize && text.contains(name)))
        return {ColumnKind::LongText, 0};
    if (real.contains(name))
        return {ColumnKind::Real, 0};
    return {ColumnKind::Other, 0};
}

QString FieldTypeName(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer32:
        return QStringLiteral("Integer");
    case ColumnKind::Integer64:
        return QStringLiteral("LargeInt");
    case ColumnKind::SizedText:
        return QStringLiteral("WideString");
    case ColumnKind::LongText:
        return QStringLiteral("WideMemo");
    case ColumnKind::Real:
        return QStringLiteral("Float");
    case ColumnKind::Other:
        break;
    }
    return QStringLiteral("Unknown");
}
