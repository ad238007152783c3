#include "RecordImport.h"

#include "ImportPreviewDialog.h"
#include "WorkProgress.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/LibraryAuthorTable.h"
#include "catalogue/Messages.h"
#include "catalogue/exchange/BookIntake.h"
#include "catalogue/exchange/CatalogueColumns.h"
#include "catalogue/exchange/ColumnMapping.h"
#include "catalogue/exchange/CsvImport.h"
#include "catalogue/exchange/InputFile.h"
#include "catalogue/marc/MarcImport.h"
#include "catalogue/store/CatalogueAddress.h"
#include "platform/application/MessageBoxes.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>

namespace {

// Whether the file is a CSV table, told by its content (a name ending .mrc may hold a table,
// one ending .csv records): ISO 2709 starts with the record's length and has its base address at
// 12-16, MARCXML starts with markup, and a table is text. Anything else is neither, said in one
// line before any of it is read as records.
bool isCsvFile(const QString &path)
{
    QFile file(path);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(4096);
    const auto digits = [&head](int from, int count) {
        for (int i = from; i < from + count; ++i)
            if (i >= head.size() || !std::isdigit(static_cast<unsigned char>(head[i])))
                return false;
        return true;
    };
    if (digits(0, 5) && digits(12, 5))
        return false;
    QByteArray start = head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head;
    if (start.trimmed().startsWith('<'))
        return false;
    const bool text = std::none_of(head.begin(), head.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
    if (!text && file.isOpen())
        throw Exception(
            QStringLiteral("Файл %1 — не записи MARC (ISO 2709, MARCXML) и не таблица CSV; ничего "
                           "не добавлено. Выберите файл .iso, .mrc, .xml или .csv.")
                .arg(QFileInfo(path).fileName()));
    // A file that cannot be opened is named by the import that reads it, with the reason.
    return text && !head.isEmpty() ? true : QFileInfo(path).suffix().toLower() == u"csv";
}

// What an import of either kind did: every record of the file counted (stored, left out as in
// the catalogue already, or refused), and every one left out, refused or changed listed with why.
template <typename Result>
void tell(ImportPreview &preview, const Result &result)
{
    preview.toAdd = result.imported;
    preview.inFile = result.imported + result.duplicates + int(result.skipped.size());
    preview.notes = result.skipped;
    preview.notes.insert(preview.notes.end(), result.notes.begin(), result.notes.end());
}

// The dry run of the import over the file for the preview: what it will store, leave out and
// change, with the records it will store kept in `kept`, so that storing them reads nothing
// again. The librarian's cancel (the progress callback throwing) ends it with nothing stored.
ImportPreview checkFile(const QString &path, bool csv, const CatalogueAddress &catalogue,
                        const Progress &progress, IncomingRecords &kept, const QStringList &mapping = {})
{
    ImportPreview preview;
    preview.file = path;
    const RecordStored stored = [&preview](const BookValues &values) {
        if (int(preview.first.size()) < kPreviewRecords)
            preview.first.push_back(values);
    };
    kept.clear();
    // Where tomariy.conf names the library's author table, the records kept carry their marks.
    const std::shared_ptr<const AuthorTable> authorTable = ReadLibraryAuthorTable(QDir::currentPath());
    if (csv) {
        ImportOptions options;
        options.authorTable = authorTable;
        options.mapping = mapping;
        options.skipBadRows = true;
        options.progress = progress;
        options.dryRun = true;
        options.stored = stored;
        options.kept = &kept;
        tell(preview, ImportCsv(catalogue, ReadInputFile(path), options));
        return preview;
    }
    MarcImportOptions options;
    options.intake.authorTable = authorTable;
    options.skipBadRecords = true;
    options.progress = progress;
    options.dryRun = true;
    options.stored = stored;
    options.kept = &kept;
    tell(preview, ImportMarc(catalogue, {path}, options));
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
    const bool csv = isCsvFile(path);
    // A table's columns are taken by their names, ours or the common ones of other programs;
    // the librarian may choose others in the preview.
    const QStringList header = csv ? CsvHeader(ReadInputFile(path)) : QStringList();
    const SourceColumns guessed = GuessColumns(header);
    IncomingRecords kept;
    const auto check = [&](const SourceColumns &columns) {
        if (csv && std::all_of(columns.begin(), columns.end(), [](int column) { return column < 0; })) {
            ImportPreview none;
            none.file = path;
            none.notes.push_back({QFileInfo(path).fileName(),
                                  QStringLiteral("ни один столбец файла не выбран: выберите выше, из каких "
                                                 "столбцов брать значения каталога")});
            kept.clear();
            return none;
        }
        WorkProgress checking(QStringLiteral("Проверка файла %1…").arg(QFileInfo(path).fileName()), parent);
        return checkFile(path, csv, catalogue, checking.Callback(), kept, MappingOf(columns, header));
    };
    ImportPreview preview = check(guessed);
    preview.sourceColumns = header;
    preview.columns = guessed;
    ImportPreviewDialog confirm(preview, parent,
                                csv ? ImportPreviewDialog::Remap(check) : ImportPreviewDialog::Remap());
    if (confirm.exec() != QDialog::Accepted || confirm.Preview().toAdd == 0)
        return;
    const qint64 largestKeyBefore = LargestKey(*table.Connection);
    ImportResult stored;
    {
        WorkProgress storing(QStringLiteral("Добавление записей из %1…").arg(QFileInfo(path).fileName()),
                             parent);
        // The records the preview read are stored, the catalogue asked again; no write lock was
        // held while the librarian read the preview.
        stored = StoreDecidedRecords(catalogue, kept, {}, storing.Callback());
    }
    showImported(table, largestKeyBefore);
    // The import ends by saying what it did, as the backup does.
    ShowMessageBox({QStringLiteral("Добавлено записей из файла %1: %2.")
                        .arg(QFileInfo(path).fileName(), QString::number(stored.imported)),
                    QStringLiteral("Импорт записей"), MB_OK | MB_ICONINFORMATION, parent});
}
