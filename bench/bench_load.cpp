// The whole program under a large catalogue: start-up until the window shows its first rows,
// scrolling from end to end, ordering by each column, filtering, a long run of stores with the
// resident memory before and after, and an export of the whole view. Start-up is printed beside
// the sqlite3 command reading the same table in the same run.
// Usage: bench_load [records, default 1000000] [stores, default 10000]

#include "GenerateCatalogue.h"
#include "ResidentMemory.h"
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "platform/ole/AutomationServers.h"

#include "output/SpreadsheetServer.h"
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

double seconds(QElapsedTimer &timer)
{
    const double s = timer.nsecsElapsed() / 1e9;
    timer.restart();
    return s;
}

// Runs what the window has queued (the grid following a move) and paints it, as a user would
// see it.
void showNow()
{
    QCoreApplication::processEvents();
    QImage picture(Form1->size(), QImage::Format_RGB32);
    Form1->render(&picture);
}

} // namespace

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int stores = argc > 2 ? std::atoi(argv[2]) : 10000;

    QTemporaryDir programDir;
    GenerateCatalogue(programDir.filePath(kCatalogueFile), records);
    const double baseline = SqliteCommandReadSeconds(programDir.filePath(kCatalogueFile));
    QTemporaryDir exports;
    // A box the program shows (it should show none) is answered instead of waiting for a user.
    SetMessageBoxResponder([](const MessageBoxRequest &box) {
        std::printf("  box: %s\n", qPrintable(box.text));
        return int(IDOK);
    });

    QElapsedTimer timer;
    timer.start();
    application.SetProgramDir(programDir.path());
    StartProgram(application);
    // The workbook is written into a folder of the benchmark's and handed to no spreadsheet program.
    ExcelServerOptions excel = SpreadsheetServerOptions();
    excel.folder = exports.path();
    excel.opener.program = QStringLiteral("true");
    RegisterExcelServer(excel);
    Form1->show();
    showNow();
    const double startUp = seconds(timer);
    std::printf("%d records\n", records);
    std::printf("  sqlite3 command reading Main:         %.3f s\n", baseline);
    std::printf("  start-up until the first rows show:  %.3f s (%.2f x sqlite3)\n", startUp,
                startUp / baseline);
    const long afterOpen = residentKb();

    TDBGrid *grid = Form1->DBGrid1;
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    showNow();
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    showNow();
    std::printf("  scrolling to the end and back:        %.3f s\n", seconds(timer));
    for (int i = 0; i < 200; ++i)
        QTest::keyClick(grid, Qt::Key_PageDown);
    showNow();
    std::printf("  200 pages down:                       %.3f s\n", seconds(timer));

    for (int c = 0; c < int(kBookColumns.size()); ++c) {
        Form1->ADOTable1->SetIndexFieldNames(BookColumnName(c));
        showNow();
        const QString label = QStringLiteral("order by %1").arg(BookColumnName(c), -14);
        std::printf("  %s                %.3f s\n", qPrintable(label), seconds(timer));
    }

    TADOTable *table = Form1->ADOTable1;
    table->SetFilter(QStringLiteral("Автор='Иванов А. Б.'"));
    table->SetFiltered(true);
    showNow();
    std::printf("  filter on Автор (%d found):            %.3f s\n", table->RecordCount(), seconds(timer));
    table->SetFiltered(false);
    showNow();
    std::printf("  show all again:                       %.3f s\n", seconds(timer));

    const long beforeStores = residentKb();
    table->First();
    for (int i = 0; i < stores; ++i) {
        table->Edit();
        table->FieldByName(QStringLiteral("Год"))->SetAsString(QString::number(1900 + i % 100));
        table->Post();
        table->Next();
    }
    showNow();
    const double storing = seconds(timer);
    std::printf("  %d stores in a row:                  %.3f s (%.2f ms each)\n", stores, storing,
                storing * 1000 / stores);
    std::printf("  resident memory: open %.0f MB, before the stores %.0f MB, after %.0f MB\n",
                afterOpen / 1024.0, beforeStores / 1024.0, residentKb() / 1024.0);

    if (records <= 200000) {
        Form1->MSExcel1->trigger();
        showNow();
        std::printf("  export of the whole view:             %.3f s\n", seconds(timer));
    }
    application.DestroyForms();
    return 0;
}
