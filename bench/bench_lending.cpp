// Times the lending desk over a generated school library of 2 000 readers, 50 000 copies (a
// fifth of them textbooks) and 200 000 loans of history: building the index, and a scan's
// decision (a card, then a copy: target well under 50 ms) beside one pass over the loans, which
// is what a scan would cost without the index. Then the insert of a class of 30 pupils with 12
// textbooks each to PDF (target under 1 s) beside as many plain lines set into a QTextDocument
// and printed to PDF, the baseline of the other print benchmarks.

#include "catalogue/accounts/AccountsRules.h"
#include "catalogue/lending/ClassLending.h"
#include "output/registers/LendingDocuments.h"
#include "output/registers/RegisterPdf.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>

namespace {

const char *const kSurnames[] = {"Иванов", "Петрова", "Сидоров", "Ёлкина", "Абрамов", "Кузнецова", "Орлов"};
const char *const kNames[] = {"Мария", "Пётр", "Иван", "Анна", "Фёдор", "Ольга", "Семён"};

constexpr int kReaders = 2000, kCopies = 50000, kLoans = 200000, kTextbookTitles = 12;

LendingSnapshot generatedLibrary()
{
    LendingSnapshot snapshot;
    AccountsSnapshot &accounts = snapshot.accounts;
    for (int b = 1; b <= 5000; ++b)
        accounts.books.push_back({b,
                                  QString::fromUtf8(kSurnames[b % 7]) + QStringLiteral(" А. А."),
                                  QStringLiteral("Книга %1").arg(b),
                                  QStringLiteral("2020"),
                                  {},
                                  {}});
    Batch main;
    main.id = 1;
    main.date = QDate(2015, 1, 10);
    main.source = QStringLiteral("поставщик");
    Batch textbooks = main;
    textbooks.id = 2;
    textbooks.fund = Fund::Textbooks;
    accounts.batches = {main, textbooks};
    for (qint64 inventory = 1; inventory <= kCopies; ++inventory) {
        Copy copy;
        copy.inventory = inventory;
        copy.barcode = DefaultBarcode(inventory);
        const bool textbook = inventory % 5 == 0;
        // Textbooks: twelve titles of the seventh class, many copies of each.
        copy.book = textbook ? 1 + inventory % kTextbookTitles : 1 + inventory % 5000;
        copy.batch = textbook ? 2 : 1;
        copy.fund = textbook ? Fund::Textbooks : Fund::Main;
        copy.price = Money::FromKopecks(30000);
        accounts.copies.push_back(copy);
    }
    for (int r = 1; r <= kReaders; ++r) {
        Reader reader;
        reader.id = r;
        reader.card = QStringLiteral("R%1").arg(r, 6, 10, QLatin1Char('0'));
        reader.surname = QString::fromUtf8(kSurnames[r % 7]) + QString::number(r);
        reader.name = QString::fromUtf8(kNames[r % 7]);
        reader.group = QStringLiteral("%1%2").arg(1 + r % 11).arg(QChar(u'А' + r / 11 % 3));
        snapshot.readers.push_back(reader);
    }
    // Ten years of loans, all returned but the last few thousand.
    const QDate first(2017, 1, 9);
    for (int l = 0; l < kLoans; ++l) {
        Loan loan;
        loan.id = l + 1;
        loan.copy = 1 + qint64(l) * 7919 % kCopies;
        loan.reader = 1 + l * 31 % kReaders;
        loan.issued = first.addDays(l * 3650 / kLoans);
        loan.due = loan.issued.addDays(14);
        if (l < kLoans - 3000)
            loan.returned = loan.issued.addDays(7);
        snapshot.loans.push_back(loan);
    }
    return snapshot;
}

double milliseconds(QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    LendingSnapshot snapshot = generatedLibrary();
    const LendingSettings settings;
    const QDate today(2026, 12, 28);

    QElapsedTimer timer;
    timer.start();
    LendingIndex index(snapshot);
    const double building = milliseconds(timer);

    // The baseline: one pass over every loan looking for the copy's open one.
    timer.restart();
    int found = 0;
    for (int s = 0; s < 100; ++s) {
        const qint64 wanted = 1 + s * 389 % kCopies;
        found += int(std::count_if(snapshot.loans.begin(), snapshot.loans.end(), [wanted](const Loan &loan) {
            return loan.copy == wanted && loan.IsOut();
        }));
    }
    const double pass = milliseconds(timer) / 100;

    // A reader's card and then a copy, as the desk sees them: 2 000 pairs, the worst one kept.
    double total = 0, worst = 0;
    int issued = 0;
    qint64 mayTake = 0; // used, so that the reader's state is not left out
    for (int s = 0; s < kReaders; ++s) {
        QElapsedTimer one;
        one.start();
        const Reader *reader = index.ReaderByCard(QStringLiteral("к%1").arg(1 + s, 6, 10, QLatin1Char('0')));
        const ReaderAtDesk state = ReaderState(index, settings, *reader, today);
        const CopyDecision decision =
            DecideCopy(index, settings, *reader, QString::number(1 + s * 4099 % kCopies), today);
        issued += decision.kind == CopyDecision::Kind::Issue ? 1 : 0;
        const double ms = milliseconds(one);
        mayTake += state.mayTake;
        total += ms;
        worst = std::max(worst, ms);
    }
    std::printf("index of %d readers, %d copies, %d loans          %7.1f ms\n", kReaders, kCopies, kLoans,
                building);
    std::printf("a card and a copy scanned (%d pairs, %d issued)  mean %7.4f ms   worst %7.4f ms   "
                "one pass over the loans %7.3f ms (%d, %lld)\n",
                kReaders, issued, total / kReaders, worst, pass, found, qlonglong(mayTake));
    std::fflush(stdout);

    // A class of 30 with its 12 textbooks each, issued, then its insert printed.
    const QString group = QStringLiteral("7Я"); // a class of its own: the generated ones are А, Б, В
    for (int p = 0; p < 30; ++p)
        snapshot.readers[size_t(p)].group = group;
    LendingIndex classIndex(snapshot);
    std::vector<qint64> titles;
    for (qint64 b = 1; b <= kTextbookTitles; ++b)
        titles.push_back(b);
    qint64 nextCopy = 5;
    for (const Reader *pupil : ClassPupils(classIndex, group))
        while (PupilSetOf(classIndex, *pupil, titles).Missing() > 0) {
            // The next textbook copy that is in.
            CopyDecision decision;
            do {
                decision = DecideClassCopy(classIndex, settings, *pupil, titles, QString::number(nextCopy),
                                           QDate(2026, 9, 1), QStringLiteral("bench"));
                nextCopy += 5;
            } while (decision.kind != CopyDecision::Kind::Issue && nextCopy <= kCopies);
            if (decision.kind != CopyDecision::Kind::Issue) {
                std::printf("ran out of textbook copies: %s\n", qPrintable(decision.reason));
                return 1;
            }
            decision.loan.id = qint64(snapshot.loans.size()) + 1;
            snapshot.loans.push_back(decision.loan);
            classIndex.Apply(snapshot.loans.size() - 1);
        }

    QTemporaryDir dir;
    QStringList plain;
    for (const Reader *pupil : ClassPupils(classIndex, group))
        for (const Loan *loan : PupilSetOf(classIndex, *pupil, titles).loans)
            plain.append(QStringLiteral("%1 %2 %3")
                             .arg(FullName(*pupil))
                             .arg(loan->copy)
                             .arg(RegisterDate(loan->issued)));
    timer.restart();
    {
        QTextDocument document;
        document.setPlainText(plain.join(u'\n'));
        QPdfWriter writer(dir.filePath(QStringLiteral("lines.pdf")));
        writer.setPageSize(QPageSize(QPageSize::A4));
        document.print(&writer);
    }
    const double baseline = milliseconds(timer);
    timer.restart();
    WriteRegisterPdf(ClassInsertDocument(classIndex, group, titles, RegisterFormat::Pdf),
                     dir.filePath(QStringLiteral("insert.pdf")));
    std::printf(
        "class insert of 30 pupils x %d textbooks (%lld lines) to PDF %7.1f ms   plain lines %7.1f ms\n",
        kTextbookTitles, qlonglong(plain.size()), milliseconds(timer), baseline);
    return 0;
}
