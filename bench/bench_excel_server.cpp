// Times the built-in "Excel.Application" server as the export drives it: one Range call per
// cell through the automation layer, for a header and N records of eight strings, until the
// workbook file is written. Prints the libxlsxwriter floor for the same strings beside it.
// Usage: bench_excel_server [records=100000] [runs=3]; the best run of each is reported.

#include "platform/application/MessageBoxes.h"
#include "platform/ole/AutomationServers.h"
#include "platform/ole/excel/ExcelServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace xlsx_floor {
extern const char *const Header[8];
std::vector<std::string> GenerateCatalogueStrings(int records);
double WriteFloorWorkbook(const std::string &path, const std::vector<std::string> &cells,
                          bool constantMemory);
} // namespace xlsx_floor

static double timeServerExport(const std::vector<QString> &cells)
{
    static const QString Columns[8] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    const QString range = QStringLiteral("Range");
    QElapsedTimer timer;
    timer.start();
    {
        const Variant excel = CreateOleObject(QStringLiteral("Excel.Application"));
        excel.Put(QStringLiteral("Visible"), {true});
        const Variant books = excel.Call(QStringLiteral("WorkBooks"));
        books.Call(QStringLiteral("Add"));
        for (int c = 0; c < 8; ++c)
            excel.Put(range, {Columns[c] + u'1', QString::fromUtf8(xlsx_floor::Header[c])});
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const QString reference = Columns[i % 8] + QString::number(i / 8 + 2);
            excel.Put(range, {reference, cells[i]});
        }
    }
    return timer.nsecsElapsed() / 1e9;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    QTemporaryDir folder;
    ExcelServerOptions options;
    options.folder = folder.path();
    // The workbooks are written into the temporary folder and handed to no spreadsheet program.
    options.opener.program = QStringLiteral("true");
    RegisterExcelServer(options);
    SetMessageBoxResponder([](const MessageBoxRequest &request) {
        std::fprintf(stderr, "%s\n", qPrintable(request.text));
        return int(IDOK);
    });

    const std::vector<std::string> utf8Cells = xlsx_floor::GenerateCatalogueStrings(records);
    std::vector<QString> cells;
    cells.reserve(utf8Cells.size());
    for (const std::string &text : utf8Cells)
        cells.push_back(QString::fromStdString(text));
    const std::string floorPath = QDir(folder.path()).filePath("floor.xlsx").toStdString();

    double floorBest = 1e9;
    double serverBest = 1e9;
    for (int run = 0; run < runs; ++run) {
        const double floor = xlsx_floor::WriteFloorWorkbook(floorPath, utf8Cells, true);
        if (floor < 0) {
            std::fprintf(stderr, "libxlsxwriter could not write %s\n", floorPath.c_str());
            return 1;
        }
        floorBest = std::min(floorBest, floor);
        serverBest = std::min(serverBest, timeServerExport(cells));
    }

    std::printf("records: %d (%zu Range calls), best of %d runs\n", records, cells.size() + 8, runs);
    std::printf("xlsx_floor (constant_memory): %.3f s\n", floorBest);
    std::printf("excel_server: %.3f s\n", serverBest);
    std::printf("ratio: %.2f\n", serverBest / floorBest);
    return 0;
}
