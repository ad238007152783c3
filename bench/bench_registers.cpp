// Times the registers of the accounts over a generated library of 100 000 copies in 2 000
// batches (2020–2027) and 500 acts: the КСУ of a year to CSV (target under 0.5 s) beside one CSV
// line per copy, the check of the accounts, and the inventory book of every copy to PDF (target
// at most 1.5 times the baseline) beside as many plain lines set into a QTextDocument and printed
// to PDF, the baseline the cards benchmark uses.

#include "catalogue/accounts/AccountsRules.h"
#include "catalogue/accounts/Reconciliation.h"
#include "catalogue/exchange/CsvExport.h"
#include "output/registers/RegisterCsv.h"
#include "output/registers/RegisterDocuments.h"
#include "output/registers/RegisterPdf.h"
#include "output/registers/RegisterWriters.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>

namespace {

// The lengths of these three tables are repeated as the divisors 5, 5 and 7 in generatedAccounts,
// so a table and its divisor have to change together.
const char *const kSurnames[] = {"Пушкин А. С.", "Толстой Л. Н.", "Чехов А. П.", "Ёлкина М. В.",
                                 "Абрамов Ф. А."};
const char *const kTitles[] = {"Евгений Онегин", "Война и мир", "Рассказы", "Сборник задач по алгебре",
                               "Тепловодообмен в мерзлотных ландшафтах Восточной Сибири"};
const char *const kBbk[] = {"84(2Рос=Рус)1", "26.8", "51.1(2)09", "74.26", "", "92", "63.3(2)"};

// Builds the library in dependency order: books, then batches with their copies, then acts that
// pick from those copies. The recorded totals of batches and acts are summed from the same copies
// as they are added, so they agree with them. Nothing is random, so each run measures the same
// data.
AccountsSnapshot generatedAccounts(int copies, int batches, int acts)
{
    AccountsSnapshot accounts;
    const int books = 5000;
    for (int b = 1; b <= books; ++b)
        accounts.books.push_back(
            {b, QString::fromUtf8(kSurnames[b % 5]),
             QStringLiteral("%1, книга %2").arg(QString::fromUtf8(kTitles[b % 5])).arg(b),
             QString::number(1960 + b % 60), QString::fromUtf8(kBbk[b % 7]), QString()});
    // Integer division: 100 000 copies in 2 000 batches give 50 each, and a remainder would be
    // dropped.
    const int perBatch = copies / batches;
    qint64 inventory = 1;
    for (int b = 0; b < batches; ++b) {
        Batch batch;
        batch.id = b + 1;
        // With 2 000 batches the year advances every 250: batch 249 falls in 2020, batch 250 in
        // 2021 and batch 1999 in 2027. The day offset starts again at the same point, so dates
        // rise from batch to batch.
        batch.date = QDate(2020 + b * 8 / batches, 1, 1).addDays(b % 250);
        batch.source = QStringLiteral("ООО «Книжный мир»");
        batch.document = QStringLiteral("накладная № %1").arg(b + 1);
        batch.fund = b % 5 == 0 ? Fund::Textbooks : Fund::Main;
        // The number is worked out from the accounts built so far, so each batch must be appended
        // before the next one asks for its own.
        batch.record = NextKsuRecord(accounts, batch.date.year(), batch.fund);
        for (int c = 0; c < perBatch; ++c, ++inventory) {
            Copy copy;
            copy.inventory = inventory;
            copy.barcode = DefaultBarcode(inventory);
            // For b = 3 and c = 12 this is 1 + (21 + 2) % 5000 = 24. A batch of 50 copies covers
            // ten titles, and the next batch starts seven titles further on, so neighbouring
            // batches share three.
            copy.book = 1 + (b * 7 + c / 5) % books; // five copies of a title together
            copy.batch = batch.id;
            // Prices run from 100.00 to 999.99; inventory number 1 gives 10037 kopecks, that is
            // 100.37.
            copy.price = Money::FromKopecks(10000 + (inventory * 37) % 90000);
            copy.onBalance = b % 9 != 0;
            copy.fund = batch.fund;
            copy.place = QStringLiteral("абонемент");
            batch.recorded.Add(copy.price, copy.onBalance);
            accounts.copies.push_back(std::move(copy));
        }
        accounts.batches.push_back(std::move(batch));
    }
    // Each act takes twenty copies of the batches received before it.
    for (int a = 0; a < acts; ++a) {
        Act act;
        act.number = a + 1;
        act.date = QDate(2021 + a * 7 / acts, 6, 1).addDays(a % 150);
        act.reason = kWriteOffReasons[a % 5];
        for (int c = 0; c < 20; ++c) {
            // Act a owns the block of twenty copies starting at a * 20. As 7 and 20 share no
            // factor, c * 7 % 20 visits each offset once (0, 7, 14, 1, 8 and so on), so blocks
            // never overlap. The 500 acts use the first 10 000 copies, all from batches of 2020,
            // while acts are dated from 2021. The index stays in range only while acts * 20 does
            // not exceed the number of copies.
            Copy &copy = accounts.copies[size_t(a) * 20 + size_t(c) * 7 % 20];
            if (copy.act)
                continue;
            copy.act = act.number;
            act.copies.push_back(copy.inventory);
            act.recorded.Add(copy.price, copy.onBalance);
        }
        accounts.acts.push_back(std::move(act));
    }
    return accounts;
}

// Does not restart the timer; each measured part calls restart itself, which leaves the
// preparation between parts uncounted.
double seconds(QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform plugin when constructed.
    // Offscreen needs no display, and a platform already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int copies = 100000;
    QTemporaryDir dir;
    const AccountsSnapshot accounts = generatedAccounts(copies, 2000, 500);

    QElapsedTimer timer;
    timer.start();
    QByteArray lines;
    for (const Copy &copy : accounts.copies)
        lines += CsvLine({QString::number(copy.inventory), copy.barcode, MoneyCsvText(copy.price)}).toUtf8();
    const double lineBaseline = seconds(timer);

    timer.restart();
    // The generated data holds 250 batches for 2026, of which 50 are textbooks, leaving 200 in the
    // main fund. Building the book, laying it out and writing the file are all timed.
    const SummaryBook book = BuildSummaryBook(accounts, 2026, Fund::Main);
    WriteRegisterCsv(SummaryBookDocument(book, RegisterFormat::Csv), dir.filePath(QStringLiteral("ksu.csv")));
    const double ksu = seconds(timer);
    std::printf(
        "КСУ of 2026 to CSV (%zu batches, %zu acts of %d copies)  %6.3f s   one CSV line per copy %6.3f s\n",
        book.receipts.size(), book.writeOffs.size(), copies, ksu, lineBaseline);

    timer.restart();
    const QStringList findings = ReconcileAccounts(accounts);
    std::printf("check of %d copies (%lld findings)                        %6.3f s\n", copies,
                qlonglong(findings.size()), seconds(timer));
    // Shows the figures so far before the slow PDF part, even when the output goes to a pipe or
    // file and is buffered.
    std::fflush(stdout);

    // The inventory book of all the copies: the same library with every copy in the main fund.
    AccountsSnapshot oneFund = accounts;
    // Batches and copies each carry a fund, so both are changed to keep them in agreement.
    for (Batch &batch : oneFund.batches)
        batch.fund = Fund::Main;
    for (Copy &copy : oneFund.copies)
        copy.fund = Fund::Main;
    const std::vector<InventoryLine> all = BuildInventoryBook(oneFund, Fund::Main);
    QStringList plain;
    // The three texts go into one arg call, which fills them in together, so a percent sign in a
    // title is not taken for a placeholder.
    for (const InventoryLine &line : all)
        plain.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(line.inventory)
                         .arg(line.authorAndTitle, line.year, MoneyReaderText(line.price)));
    timer.restart();
    {
        // The inner block destroys the document and the writer before the clock is read, so
        // finishing the PDF is part of the baseline.
        QTextDocument document;
        document.setPlainText(plain.join(u'\n'));
        QPdfWriter writer(dir.filePath(QStringLiteral("lines.pdf")));
        writer.setPageSize(QPageSize(QPageSize::A4));
        document.print(&writer);
    }
    const double pdfBaseline = seconds(timer);

    timer.restart();
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    // The book is built again here instead of reusing the earlier lines, so the PDF figure
    // includes gathering them; the ODT figure below does not.
    WriteRegisterPdf(
        InventoryBookDocument(BuildInventoryBook(oneFund, Fund::Main), Fund::Main, RegisterFormat::Pdf), pdf);
    const double bookSeconds = seconds(timer);
    std::printf(
        "inventory book of %zu copies to PDF              %6.2f s   plain lines %6.2f s   ratio %5.2f   "
        "%6.1f MB\n",
        all.size(), bookSeconds, pdfBaseline, bookSeconds / pdfBaseline, QFileInfo(pdf).size() / 1e6);

    timer.restart();
    const QString odt = dir.filePath(QStringLiteral("book.odt"));
    WriteRegister(InventoryBookDocument(all, Fund::Main, RegisterFormat::Odt), odt, RegisterFormat::Odt);
    std::printf("inventory book of %zu copies to ODT              %6.2f s   %6.1f MB\n", all.size(),
                seconds(timer), QFileInfo(odt).size() / 1e6);
    return 0;
}
