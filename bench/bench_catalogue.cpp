// Opening, ordering, filtering and storing with catalogues of 10 000, 100 000 and 1 000 000
// generated records, printed beside the sqlite3 command reading the same table in the same run;
// putting records stored under an order in their places, beside the full sort of the same run.
// Usage: bench_catalogue [records...]   (default: 10000 100000 1000000)

#include "GenerateCatalogue.h"
#include "ResidentMemory.h"
#include "catalogue/CatalogueBinding.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

void run(int records)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.mdb"));
    GenerateCatalogue(path, records);
    QDir::setCurrent(dir.path());
    const double fileMb = QFileInfo(path).size() / 1048576.0;
    const double baseline = SqliteCommandReadSeconds(path);

    const long before = residentKb();
    QElapsedTimer timer;
    TADOConnection connection;
    TADOTable table;
    TDataSource source;
    SetUpCatalogue(connection, table, source);
    timer.start();
    table.Open();
    const double open = timer.nsecsElapsed() / 1e9;
    const double memoryMb = (residentKb() - before) / 1024.0;

    table.MoveBy(records / 2);
    timer.restart();
    table.SetIndexFieldNames(QStringLiteral("Автор"));
    const double sort = timer.nsecsElapsed() / 1e9;

    // Every column in turn: titles share long beginnings and repeat, which ordering by author
    // does not show. The best of three, as other work on the machine only ever adds time.
    QStringList columnTimes;
    for (const char16_t *column : {u"УДК", u"ББК", u"Название", u"Издательство", u"Год", u"Объем", u"ISBN"}) {
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            table.SetIndexFieldNames(QStringLiteral("Автор"));
            timer.restart();
            table.SetIndexFieldNames(QString::fromUtf16(column));
            best = std::min(best, timer.nsecsElapsed() / 1e9);
        }
        columnTimes.append(QStringLiteral("%1 %2 s").arg(QString::fromUtf16(column)).arg(best, 0, 'f', 3));
    }
    table.SetIndexFieldNames(QStringLiteral("Автор"));

    timer.restart();
    table.SetFilter(QStringLiteral("Автор='Иванов А. Б.'"));
    table.SetFiltered(true);
    const double filter = timer.nsecsElapsed() / 1e9;
    const int found = table.RecordCount();
    table.SetFiltered(false);

    table.MoveBy(records / 3);
    timer.restart();
    const int posts = 20;
    for (int i = 0; i < posts; ++i) {
        table.Edit();
        table.FieldByName(QStringLiteral("Год"))->SetAsString(QString::number(2000 + i));
        table.Post();
    }
    const double post = timer.nsecsElapsed() / 1e9 / posts;

    // Records edited and added under the order go to their places when the filter next changes.
    const int edits = 20, additions = 5;
    for (int i = 0; i < edits; ++i) {
        table.Edit();
        table.FieldByName(QStringLiteral("Автор"))->SetAsString(QStringLiteral("Яковлев %1").arg(i));
        table.Post();
        table.Next();
    }
    for (int i = 0; i < additions; ++i) {
        table.Insert();
        table.FieldByName(QStringLiteral("Автор"))->SetAsString(QStringLiteral("Абрамов %1").arg(i));
        table.Post();
    }
    timer.restart();
    table.SetFiltered(true);
    const double placingFilter = timer.nsecsElapsed() / 1e9;
    for (int i = 0; i < edits; ++i) {
        table.Edit();
        table.FieldByName(QStringLiteral("Автор"))->SetAsString(QStringLiteral("Ярцев %1").arg(i));
        table.Post();
        table.Next();
    }
    timer.restart();
    table.SetFiltered(false);
    const double placingShowAll = timer.nsecsElapsed() / 1e9;
    timer.restart();
    table.SetFiltered(true);
    table.SetFiltered(false);
    const double plainToggle = timer.nsecsElapsed() / 1e9;

    std::printf("%8d records, file %.1f MB\n", records, fileMb);
    std::printf("  sqlite3 command reading Main: %.3f s\n", baseline);
    std::printf("  open (snapshot in memory):    %.3f s  (%.2f x sqlite3; target <= 1.2)\n", open,
                open / baseline);
    std::printf("  memory of the open table:     %.1f MB (%.2f x file; target <= 1.5)\n", memoryMb,
                memoryMb / fileMb);
    std::printf("  order by Автор:               %.3f s  (target < 0.6 s at 1 000 000)\n", sort);
    std::printf("  order by the other columns:   %s  (target < 0.3 s at 1 000 000)\n",
                qPrintable(columnTimes.join(QStringLiteral(", "))));
    std::printf("  filter on Автор (%d found):   %.3f s  (target < 0.1 s at 1 000 000)\n", found, filter);
    std::printf("  one Post of an edited record: %.2f ms (target < 20 ms)\n", post * 1000);
    std::printf("  filter on after %d stores under the order: %.3f s  (order by Автор above: %.3f s)\n",
                edits + additions, placingFilter, sort);
    std::printf("  Show all after %d stores under the order:  %.3f s  (filter on and Show all, nothing "
                "stored: %.3f s)\n",
                edits, placingShowAll, plainToggle);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {10000, 100000, 1000000};
    for (int n : sizes)
        run(n);
    return 0;
}
