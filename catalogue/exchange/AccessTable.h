#pragma once
// Reads one table of a Microsoft Access (Jet 3 or Jet 4) database with the mdbtools library,
// which turns every value into UTF-8 text. The file is opened for reading only.

#include <QString>
#include <QStringList>
#include <memory>

class AccessTable {
public:
    // Opens `table` of the database at `path`. Jet 4 text is Unicode; Jet 3 text is in a code
    // page that the file cannot be trusted to name (the header's code page is only the
    // default): `jet3Encoding` (an iconv name such as "CP1251") overrides it. Throws Exception
    // when the file is no Access database or has no such table (the message lists those it has).
    AccessTable(const QString &path, const QString &table, const QString &jet3Encoding = {});
    ~AccessTable();

    QString Name() const;
    QStringList ColumnNames() const;
    // Throws Exception when column `index` holds data that is no text, number or date.
    void CheckTextual(int index) const;
    // The number of rows the table says it holds, for a progress display.
    qint64 RowCount() const;
    // Reads the next row into `values` (empty text for no value); false at the end.
    bool Next(QStringList &values);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};
