#pragma once
// Reads an OLE DB style connection string ("Provider=...;Data Source=db.mdb;...") into its
// settings. Only the data source matters to our engine; the rest is kept for what callers show.

#include <QMap>
#include <QString>

class ConnectionString {
public:
    // Keys are matched without regard to case; values may be quoted with " or ' (a doubled
    // quote inside stands for one). Malformed text throws EDatabaseError naming the fault.
    static ConnectionString Parse(const QString &text);

    QString Value(const QString &key) const; // empty when absent
    QString DataSource() const { return Value(QStringLiteral("Data Source")); }

private:
    QMap<QString, QString> values_; // lower-case key -> value
};
