#pragma once
// The preview of an import, "Импорт записей": how many records the file holds and how many will
// be added, the records that will not be (or will be changed) with why, and the first records
// as they will be stored. For a CSV table it also shows which of the file's columns fills each
// catalogue column, guessed from the names, and the librarian may choose others: the preview
// is then made again. "Добавить" (the default button) accepts, "Отмена" rejects.

#include "catalogue/ImportTypes.h"
#include "catalogue/exchange/ColumnMapping.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

struct ImportPreview {
    QString file;
    int inFile = 0;                // records (or rows) the file holds
    int toAdd = 0;                 // of them, those that will be stored
    std::vector<SkippedRow> notes; // left out or changed, with why
    std::vector<BookValues> first; // the first records as they will be stored
    QStringList sourceColumns;     // a table's header; empty for MARC records
    SourceColumns columns{};       // a table's column for each catalogue column (-1: none)
};

// How many records of the file the preview shows.
inline constexpr int kPreviewRecords = 20;

class ImportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `remap` makes the preview again for other columns of a table.
    using Remap = std::function<ImportPreview(const SourceColumns &columns)>;
    explicit ImportPreviewDialog(const ImportPreview &preview, QWidget *parent = nullptr, Remap remap = {});

    // The preview shown now: the one given, or the last one made for the columns chosen.
    const ImportPreview &Preview() const { return preview_; }

private:
    QWidget *mappingBox();
    void showPreview();
    void columnChosen();

    ImportPreview preview_;
    Remap remap_;
    std::array<QComboBox *, 8> columnChoices_{};
    QLabel *summary_ = nullptr;
    QLabel *notesTitle_ = nullptr;
    QListWidget *notes_ = nullptr;
    QLabel *recordsTitle_ = nullptr;
    QTableWidget *records_ = nullptr;
    QPushButton *add_ = nullptr;
};
