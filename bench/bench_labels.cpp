// Times labels and stocktaking. Labels as the librarian makes them, whole runs of the tool with
// its start-up: the copies read from a generated catalogue of 10 000 records with a copy each,
// then drawn to PDF. A sheet of 100 labels (target under 0.5 s) beside the tool's 100 catalogue
// cards; 10 000 labels of each kind beside the tool's 10 000 cards (one card a page), the target
// at most 1.5 times the cards. Then a stocktaking of 100 000 scans over 100 000 copies, from the
// scanner's file to the report's CSV, beside the plainest check there is: the file's lines looked
// up in a hash of the barcodes.
// Usage: bench_labels [--labels N] [--copies N]

#include "GenerateCatalogue.h"
#include "ToolRuns.h"
#include "catalogue/accounts/StocktakingCheck.h"
#include "output/registers/RegisterCsv.h"
#include "output/registers/StocktakingReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// A sheet of 100 labels, 4 across and 25 down, and an office sheet of 24, as the library writes
// its own in tomariy.conf.
const QByteArray kConfig =
    "[labels]\n"
    "sheet = Сотня 52x12; page 210 297; label 52.5 11.88; grid 4 25; origin 0 0; "
    "pitch 52.5 11.88\n"
    "sheet = Офисный 70x37; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37\n";

double toolSeconds(const QStringList &arguments)
{
    return ToolSeconds(QStringLiteral(TOOL_PATH), arguments);
}

// The best of `runs`, each writing a PDF of its own (the tool never writes over one).
double best(int runs, const QTemporaryDir &dir, const std::function<QStringList(const QString &)> &arguments)
{
    static int written = 0;
    double fastest = 1e9;
    for (int run = 0; run < runs; ++run)
        fastest = std::min(fastest,
                           toolSeconds(arguments(dir.filePath(QStringLiteral("out-%1.pdf").arg(++written)))));
    return fastest;
}

// A catalogue of `count` records, one copy each received in one batch (КСУ № 1), in a program
// folder whose tomariy.conf has the sheets.
QString catalogueWithCopies(const QTemporaryDir &dir, int count)
{
    const QString catalogue = dir.filePath(QStringLiteral("db.mdb"));
    GenerateCatalogue(catalogue, count);
    WriteBenchFile(dir.filePath(QStringLiteral("tomariy.conf")), kConfig);
    QByteArray items = "Key;Экземпляров;Цена\n";
    for (int key = 1; key <= count; ++key)
        items += QByteArray::number(key) + ";1;" + QByteArray::number(100 + key % 900) + ",00\n";
    WriteBenchFile(dir.filePath(QStringLiteral("items.csv")), items);
    toolSeconds({QStringLiteral("receive"), catalogue, dir.filePath(QStringLiteral("items.csv")),
                 QStringLiteral("--date"), QStringLiteral("2027-01-10"), QStringLiteral("--source"),
                 QStringLiteral("дар"), QStringLiteral("--first-inventory"), QStringLiteral("1")});
    return catalogue;
}

void timeLabels(int count)
{
    QTemporaryDir dir;
    const QString catalogue = catalogueWithCopies(dir, count);
    const auto labels = [&](const QString &sheet, const QString &kind, const QStringList &choice) {
        return [=](const QString &out) {
            return QStringList{QStringLiteral("labels"), catalogue, out, QStringLiteral("--sheet"), sheet,
                               QStringLiteral("--kind"), kind} +
                   choice;
        };
    };
    const auto cards = [&](int since) {
        return [=](const QString &out) {
            return QStringList{QStringLiteral("cards"), catalogue, out, QStringLiteral("--since-key"),
                               QString::number(since)};
        };
    };
    const double sheet = best(3, dir,
                              labels(QStringLiteral("Сотня 52x12"), QStringLiteral("barcode"),
                                     {QStringLiteral("--inventory"), QStringLiteral("1-100")}));
    const double hundredCards = best(3, dir, cards(count - 99));
    std::printf("%-44s %7.3f s   100 cards %7.3f s   target < 0.5 s\n", "a sheet of 100 labels to PDF (tool)",
                sheet, hundredCards);
    const double allCards = best(1, dir, cards(1));
    for (const char *kind : {"barcode", "spine", "both"}) {
        const double seconds = best(1, dir,
                                    labels(QStringLiteral("Офисный 70x37"), QString::fromLatin1(kind),
                                           {QStringLiteral("--batch"), QStringLiteral("1")}));
        std::printf(
            "%6d labels (%-7s) to PDF (tool)          %7.3f s   %6d cards %7.3f s   ratio %4.2f (target <= "
            "1.5)\n",
            count, kind, seconds, count, allCards, seconds / allCards);
        std::fflush(stdout);
    }
}

AccountsSnapshot copies(int count)
{
    AccountsSnapshot snapshot;
    for (int b = 0; b < count / 4; ++b)
        snapshot.books.push_back({b + 1, QStringLiteral("Автор%1 А. А.").arg(b),
                                  QStringLiteral("Название книги %1").arg(b), QStringLiteral("2020"),
                                  QStringLiteral("84"), QString()});
    snapshot.copies.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Copy copy;
        copy.inventory = 1 + i;
        copy.barcode = QString::number(copy.inventory).rightJustified(8, u'0');
        copy.book = 1 + i / 4;
        copy.price = Money::FromKopecks(10000 + i % 5000);
        copy.place = i % 10 == 0 ? QStringLiteral("читальный зал") : QStringLiteral("абонемент");
        if (i % 100 == 0)
            copy.act = 1;
        snapshot.copies.push_back(std::move(copy));
    }
    return snapshot;
}

// A day of scanning: nearly every copy once, a few twice, a few unknown, the rest not found.
QByteArray scannerFile(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const int inventory = i % 50 == 49 ? 900000000 + i : (i % 97 == 0 ? i / 2 + 1 : i + 1);
        text += QByteArray::number(inventory).rightJustified(8, '0') + "\r\n";
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    int labels = 10000, count = 100000;
    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--labels")
            labels = arguments[i + 1].toInt();
        else if (arguments[i] == u"--copies")
            count = arguments[i + 1].toInt();
    }
    timeLabels(std::max(labels, 100));

    const AccountsSnapshot snapshot = copies(count);
    const QByteArray file = scannerFile(count);
    QElapsedTimer timer;
    timer.start();
    QSet<QString> barcodes;
    for (const Copy &copy : snapshot.copies)
        barcodes.insert(copy.barcode);
    qint64 known = 0;
    for (const QByteArray &line : file.split('\n'))
        known += barcodes.contains(QString::fromLatin1(line.trimmed())) ? 1 : 0;
    const double baseline = timer.elapsed() / 1000.0;

    timer.restart();
    Stocktaking stocktaking;
    stocktaking.started = QDate(2027, 4, 1);
    stocktaking.scope.kind = StocktakingScope::Kind::OnePlace;
    stocktaking.scope.place = QStringLiteral("абонемент");
    stocktaking.scans = ScansFromFile(file, QDateTime(QDate(2027, 4, 1), QTime(9, 0)),
                                      QStringLiteral("сканер"), stocktaking.scope);
    const StocktakingResult result = CheckStocktaking(snapshot, stocktaking);
    const QByteArray csv = RegisterCsvBytes(StocktakingDocument(stocktaking, result, RegisterFormat::Csv));
    const double seconds = timer.elapsed() / 1000.0;
    std::printf(
        "stocktaking: %d scans over %d copies, report    %7.3f s   hash lookup %7.3f s   (%zu not found, "
        "%lld rows, %lld known; target < 2 s)\n",
        count, count, seconds, baseline, result.notFound.size(), qint64(csv.count('\n')) - 2, known);
    return 0;
}
