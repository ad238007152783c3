#pragma once
// Reads a written .xlsx back for the tests, through Debian's openpyxl (read_workbook.py beside
// this file, run by /usr/bin/python3): the sheet count and each filled cell of the first sheet
// with its text and openpyxl's data type ("s" for a string).

#include <QMap>
#include <QString>

struct ReadWorkbook {
    int sheets = 0;
    QMap<QString, QString> values;
    QMap<QString, QString> dataTypes;
};

// An empty result (no sheets) when openpyxl cannot read the file; the reason is logged.
ReadWorkbook ReadWorkbookFile(const QString &path);
