#pragma once
// "Импорт записей из файла…": the librarian picks a MARC or CSV file in Qt's own file dialog
// (so a path can be typed), sees what the import will do, and confirms; the records are then
// stored in one transaction, all or none, through the same imports as the companion tool's
// import-marc and import-csv, and the main window's view is read again with the first new
// record current.

#include <QString>

class QWidget;
class TADOTable;

// The file chosen in the dialog titled "Импорт записей", or an empty string when none was.
QString ChooseRecordFile(QWidget *parent);

// The whole import from the file dialog to the view showing the records.
void ImportRecordsFromFile(TADOTable &table, QWidget *parent);

// Stores the records of `path` into the table's catalogue after the preview, without asking
// for the file (the dialog's second half, for a file named some other way).
void ImportRecordsFrom(const QString &path, TADOTable &table, QWidget *parent);
