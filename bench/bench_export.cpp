// Times the export of the catalogue view to a workbook with 10 000 and 100 000 generated records,
// from the call until the workbook file is written (the built-in server writes it when the export
// releases it), beside two baselines of the same records in the same run: libxlsxwriter alone
// (the floor) and LibreOffice converting a CSV file of them to .xlsx. The export is also timed with
// the data-aware grid on the view, as in the main window, where the grid follows every move of the
// export.
// Usage: bench_export [records...] [--runs N]   (default: 10000 100000, best of 3 runs)

#include "GenerateCatalogue.h"
#include "catalogue/CatalogueBinding.h"
#include "catalogue/CatalogueSchema.h"
#include "output/ExcelExport.h"
#include "platform/application/MessageBoxes.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/grid/TDBGrid.h"
#include "platform/ole/excel/ExcelServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace xlsx_floor {
double WriteFloorWorkbook(const std::string &path, const std::vector<std::string> &cells,
                          bool constantMemory);
} // namespace xlsx_floor

// The folder the workbooks are written to; each is removed once timed.
struct WorkbookSink {
    QTemporaryDir folder;
    QStringList Take()
    {
        const QDir dir(folder.path());
        QStringList paths;
        for (const QString &name : dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            paths.append(dir.filePath(name));
        for (const QString &path : paths)
            QFile::remove(path);
        return paths;
    }
};

namespace {

// The catalogue view over a generated file, opened as the main window opens it.
struct CatalogueView {
    TADOConnection connection;
    TADOTable table;
    TDataSource source;

    explicit CatalogueView(const QString &directory)
    {
        SetUpCatalogue(connection, table, source);
        QDir::setCurrent(directory);
        connection.Open();
        table.Open();
    }
};

// The book fields of every record of the view as UTF-8, record after record, which is what the
// floor writes; the walk leaves the first record current again.
std::vector<std::string> viewStrings(TADOTable &table)
{
    std::vector<std::string> cells;
    cells.reserve(size_t(table.RecordCount()) * kBookColumns.size());
    table.First();
    for (int r = 0; r < table.RecordCount(); ++r) {
        for (size_t c = 0; c < kBookColumns.size(); ++c)
            cells.push_back(table.FieldByName(BookColumnName(int(c)))->AsString().toStdString());
        table.Next();
    }
    table.First();
    return cells;
}

std::vector<std::string> withHeader(const std::vector<std::string> &cells)
{
    std::vector<std::string> all;
    for (size_t c = 0; c < kBookColumns.size(); ++c)
        all.push_back(BookColumnName(int(c)).toStdString());
    all.insert(all.end(), cells.begin(), cells.end());
    return all;
}

double timeExport(TADOTable &table, WorkbookSink &sink)
{
    QElapsedTimer timer;
    timer.start();
    ExportToExcel(table);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return sink.Take().size() == 1 ? seconds : -1;
}

// The grid of the main window on the view, shown, so that it follows every move of the export.
void printExportUnderGrid(CatalogueView &view, WorkbookSink &sink, int runs, double floor)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        TDBGrid grid;
        grid.SetDataSource(&view.source);
        grid.resize(1000, 600);
        grid.show();
        view.table.First();
        QCoreApplication::processEvents();
        best = std::min(best, timeExport(view.table, sink));
    }
    std::printf("  export, grid on the view: %.3f s  (%.2f x floor; target <= 1.5)\n", best, best / floor);
}

QString csvField(const std::string &text)
{
    QString field = QString::fromStdString(text);
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

void writeCsv(const QString &path, const std::vector<std::string> &cellsWithHeader)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QString line;
    for (size_t i = 0; i < cellsWithHeader.size(); ++i) {
        line += csvField(cellsWithHeader[i]);
        const bool lastOfRow = (i + 1) % kBookColumns.size() == 0;
        line += lastOfRow ? u'\n' : u',';
        if (lastOfRow) {
            file.write(line.toUtf8());
            line.clear();
        }
    }
}

// One headless conversion; the profile folder keeps LibreOffice away from the user's own one.
double convertWithLibreOffice(const QString &soffice, const QString &profile, const QString &csv,
                              const QString &outDir)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Filter options: comma, double quote, UTF-8 (76), data from line 1.
    process.start(soffice,
                  {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76,1"),
                   QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), outDir,
                   csv});
    process.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const QString xlsx = QDir(outDir).filePath(QFileInfo(csv).completeBaseName() + QStringLiteral(".xlsx"));
    const bool converted = process.exitCode() == 0 && QFileInfo(xlsx).size() > 0;
    QFile::remove(xlsx);
    return converted ? seconds : -1;
}

void run(int records, int runs, WorkbookSink &sink, const QString &soffice, const QString &profile)
{
    QTemporaryDir dir;
    GenerateCatalogue(dir.filePath(kCatalogueFile), records);
    CatalogueView view(dir.path());
    const std::vector<std::string> cells = withHeader(viewStrings(view.table));
    const std::string floorPath = QDir(dir.path()).filePath(QStringLiteral("floor.xlsx")).toStdString();

    double floorBest = 1e9;
    double exportBest = 1e9;
    for (int i = 0; i < runs; ++i) {
        const double floor = xlsx_floor::WriteFloorWorkbook(floorPath, cells, true);
        const double exported = timeExport(view.table, sink);
        if (floor < 0 || exported < 0) {
            std::fprintf(stderr, "a workbook was not written (%d records)\n", records);
            return;
        }
        floorBest = std::min(floorBest, floor);
        exportBest = std::min(exportBest, exported);
    }
    QFile::remove(QString::fromStdString(floorPath));

    std::printf("%7d records (%zu cells), best of %d runs\n", records, cells.size(), runs);
    std::printf("  libxlsxwriter floor:      %.3f s\n", floorBest);
    std::printf("  export to the workbook:   %.3f s  (%.2f x floor; target <= 1.5)\n", exportBest,
                exportBest / floorBest);
    printExportUnderGrid(view, sink, runs, floorBest);
    if (soffice.isEmpty()) {
        std::printf("  LibreOffice CSV to xlsx:  skipped, soffice is not installed\n");
    } else {
        const QString csv = dir.filePath(QStringLiteral("catalogue.csv"));
        writeCsv(csv, cells);
        const double office = convertWithLibreOffice(soffice, profile, csv, dir.path());
        if (office < 0)
            std::printf("  LibreOffice CSV to xlsx:  failed\n");
        else
            std::printf("  LibreOffice CSV to xlsx:  %.3f s  (export %.1f x faster; target >= 4)\n", office,
                        office / exportBest);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // The export shows a busy cursor and the grid is a widget; neither needs a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QList<int> sizes;
    int runs = 3;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else
            sizes.append(args[i].toInt());
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000};

    WorkbookSink sink;
    ExcelServerOptions options;
    options.folder = sink.folder.path();
    // The workbook is written but handed to no spreadsheet program.
    options.opener.program = QStringLiteral("true");
    RegisterExcelServer(options);
    SetMessageBoxResponder([](const MessageBoxRequest &request) {
        std::fprintf(stderr, "%s\n", qPrintable(request.text));
        return int(IDOK);
    });

    // LibreOffice's first start in a new profile sets the profile up; that start is not timed.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QTemporaryDir office;
    const QString profile = office.filePath(QStringLiteral("profile"));
    if (!soffice.isEmpty()) {
        const QString csv = office.filePath(QStringLiteral("warm-up.csv"));
        writeCsv(csv, withHeader({}));
        convertWithLibreOffice(soffice, profile, csv, office.path());
    }

    for (int records : sizes)
        run(records, runs, sink, soffice, profile);

    return 0;
}
