#pragma once
// The preview of an import, "Импорт записей": how many records the file holds and how many will
// be added, the records that will not be (or will be changed) with why, and the first records
// as they will be stored. "Добавить" (the default button) accepts, "Отмена" rejects.

#include "catalogue/maintenance/ImportTypes.h"

#include <QDialog>

struct ImportPreview {
    QString file;
    int inFile = 0;                // records (or rows) the file holds
    int toAdd = 0;                 // of them, those that will be stored
    std::vector<SkippedRow> notes; // left out or changed, with why
    std::vector<BookValues> first; // the first records as they will be stored
};

// How many records of the file the preview shows.
inline constexpr int kPreviewRecords = 20;

class ImportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportPreviewDialog(const ImportPreview &preview, QWidget *parent = nullptr);
};
