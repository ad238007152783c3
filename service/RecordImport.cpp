#include "RecordImport.h"

#include "CatalogueColumns.h"
#include "ImportPreviewDialog.h"
#include "WorkProgress.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/maintenance/CsvImport.h"
#include "catalogue/maintenance/InputFile.h"
#include "catalogue/maintenance/Messages.h"
#include "catalogue/marc/MarcImport.h"
#include "catalogue/store/CatalogueAddress.h"
#include "platform/application/MessageBoxes.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

bool isCsvFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"csv" || suffix == u"txt";
}

// One pass of the import over the file: a dry run for the preview, or the real one. The
// librarian's cancel (the progress callback throwing) ends either with nothing stored.
ImportPreview importFile(const QString &path, const CatalogueAddress &catalogue, bool dryRun,
                         const Progress &progress)
{
    ImportPreview preview;
    preview.file = path;
    const RecordStored stored = [&preview](const BookValues &values) {
        if (int(preview.first.size()) < kPreviewRecords)
            preview.first.push_back(values);
    };
    if (isCsvFile(path)) {
        ImportOptions options;
        options.skipBadRows = true;
        options.progress = progress;
        options.dryRun = dryRun;
        options.stored = stored;
        const ImportResult result = ImportCsv(catalogue, ReadInputFile(path), options);
        preview.toAdd = result.imported;
        preview.inFile = result.imported + int(result.skipped.size());
        preview.notes = result.skipped;
        return preview;
    }
    MarcImportOptions options;
    options.skipBadRecords = true;
    options.progress = progress;
    options.dryRun = dryRun;
    options.stored = stored;
    const MarcImportResult result = ImportMarc(catalogue, {path}, options);
    preview.toAdd = result.imported;
    preview.inFile = result.imported + result.duplicates + int(result.skipped.size());
    preview.notes = result.skipped;
    preview.notes.insert(preview.notes.end(), result.notes.begin(), result.notes.end());
    return preview;
}

// The view read again whole: every record of the catalogue, the filter off, in the order in
// force, with the first record stored after `largestKeyBefore` current.
void showImported(TADOTable &table, qint64 largestKeyBefore)
{
    table.SetFiltered(false);
    table.Close();
    table.Open();
    GoToFirstKeyAfter(table, largestKeyBefore);
}

} // namespace

QString ChooseRecordFile(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Импорт записей"));
    dialog.setObjectName(QStringLiteral("ImportFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("Записи MARC (*.iso *.mrc *.marc *.xml)"),
                           QStringLiteral("Таблицы CSV (*.csv *.txt)"), QStringLiteral("Все файлы (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void ImportRecordsFromFile(TADOTable &table, QWidget *parent)
{
    const QString path = ChooseRecordFile(parent);
    if (!path.isEmpty())
        ImportRecordsFrom(path, table, parent);
}

void ImportRecordsFrom(const QString &path, TADOTable &table, QWidget *parent)
{
    if (!table.Connection)
        throw EDatabaseError(QStringLiteral("Каталог не открыт."));
    const CatalogueAddress catalogue = CatalogueAddressOf(*table.Connection);
    ImportPreview preview;
    {
        WorkProgress checking(QStringLiteral("Проверка файла %1…").arg(QFileInfo(path).fileName()), parent);
        preview = importFile(path, catalogue, true, checking.Callback());
    }
    ImportPreviewDialog confirm(preview, parent);
    if (confirm.exec() != QDialog::Accepted || preview.toAdd == 0)
        return;
    const qint64 largestKeyBefore = LargestKey(*table.Connection);
    ImportPreview stored;
    {
        WorkProgress storing(QStringLiteral("Добавление записей из %1…").arg(QFileInfo(path).fileName()),
                             parent);
        stored = importFile(path, catalogue, false, storing.Callback());
    }
    showImported(table, largestKeyBefore);
    // The import ends by saying what it did, as the backup does.
    ShowMessageBox({QStringLiteral("Добавлено записей из файла %1: %2.")
                        .arg(QFileInfo(path).fileName())
                        .arg(stored.toAdd),
                    QStringLiteral("Импорт записей"), MB_OK | MB_ICONINFORMATION, parent});
}
