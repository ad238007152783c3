// Times labels and stocktaking: a sheet of 100 labels to PDF, and 10 000 labels beside 10 000
// catalogue cards written in the same run (the cards' own benchmark's way: one card a page); then
// a stocktaking of 100 000 scans over 100 000 copies, from the scanner's file to the report's CSV,
// beside the plainest check there is: the file's lines looked up in a hash of the barcodes.
// Usage: bench_labels [--labels N] [--copies N]

#include "catalogue/accounts/StocktakingCheck.h"
#include "output/cards/CardPdf.h"
#include "output/labels/LabelPdf.h"
#include "output/registers/RegisterCsv.h"
#include "output/registers/StocktakingReport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSet>
#include <cstdio>

namespace {

LabelSheet officeSheet()
{
    return ReadSheetDescription(
               QStringLiteral("Офисный 70x37; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37"))
        .sheet;
}

std::vector<LabelItem> labelItems(int count)
{
    std::vector<LabelItem> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        items.push_back(
            {100000 + i,
             QString::number(100000 + i),
             {QStringLiteral("84(2Рос=Рус)%1").arg(i % 7), QStringLiteral("П%1").arg(10 + i % 89)}});
    return items;
}

std::vector<CatalogueBook> cardBooks(int count)
{
    std::vector<CatalogueBook> books{static_cast<size_t>(count)};
    for (int i = 0; i < count; ++i) {
        books[size_t(i)].key = i + 1;
        books[size_t(i)].fields = {QStringLiteral("821.161.1"),
                                   QStringLiteral("84(2Рос=Рус)1"),
                                   QStringLiteral("Пушкин А. С."),
                                   QStringLiteral("Повести Белкина %1").arg(i),
                                   QStringLiteral("Детская литература"),
                                   QStringLiteral("2019"),
                                   QStringLiteral("%1 с.").arg(100 + i % 400),
                                   QStringLiteral("978-5-08-005927-4")};
    }
    return books;
}

double labelsSeconds(int count, LabelKind kind)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    LabelOptions options;
    options.kind = kind;
    options.library = QStringLiteral("Школа № 5");
    const std::vector<LabelItem> items = labelItems(count);
    QElapsedTimer timer;
    timer.start();
    WriteLabelsPdf(buffer, officeSheet(), items, options);
    return timer.elapsed() / 1000.0;
}

double cardsSeconds(int count)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const std::vector<CatalogueBook> books = cardBooks(count);
    QElapsedTimer timer;
    timer.start();
    WriteCardsPdf(buffer, books, CardSheet::OnePerPage);
    return timer.elapsed() / 1000.0;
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
    QGuiApplication application(argc, argv);
    int labels = 10000, count = 100000;
    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--labels")
            labels = arguments[i + 1].toInt();
        else if (arguments[i] == u"--copies")
            count = arguments[i + 1].toInt();
    }

    // Fonts and the PDF engine warm up once, outside every figure.
    labelsSeconds(24, LabelKind::Both);
    cardsSeconds(4);

    const double hundred = labelsSeconds(100, LabelKind::Both);
    const double hundredCards = cardsSeconds(100);
    std::printf("%-46s %7.3f s   100 cards %7.3f s   target < 0.5 s\n",
                "100 labels (barcode and spine) to PDF", hundred, hundredCards);
    for (const LabelKind kind : {LabelKind::Barcode, LabelKind::Spine, LabelKind::Both}) {
        const double seconds = labelsSeconds(labels, kind);
        const double cards = cardsSeconds(labels);
        const char *name = kind == LabelKind::Barcode ? "barcode"
                           : kind == LabelKind::Spine ? "spine"
                                                      : "both";
        std::printf(
            "%6d labels (%-7s) to PDF                %7.3f s   %6d cards %7.3f s   ratio %4.2f (target <= "
            "1.5)\n",
            labels, name, seconds, labels, cards, seconds / cards);
        std::fflush(stdout);
    }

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
