// Times catalogue cards and lists of literature written from generated records: 10 000 cards to
// PDF (one a page, and four to an A4 sheet), and a list of 100 000 entries to .odt and to PDF,
// each beside a baseline measured in the same run: the same number of plain lines (the records'
// descriptions) set into a QTextDocument and printed to PDF, the plainest way Qt has to put that
// much text on pages.
// Usage: bench_cards [--cards N] [--entries N]

#include "catalogue/description/BibliographicDescription.h"
#include "output/cards/CardPdf.h"
#include "output/cards/ListWriters.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>

namespace {

const char *const kSurnames[] = {"Пушкин",  "Толстой",           "Чехов", "Ёлкина",
                                 "Абрамов", "Иванов-Смоленский", "Гоголь"};
const char *const kTitles[] = {"Евгений Онегин",
                               "Война и мир",
                               "Рассказы",
                               "Сборник задач по алгебре",
                               "Тепловодообмен в мерзлотных ландшафтах Восточной",
                               "Статистика"};
const char *const kBbk[] = {"84(2Рос=Рус)1", "26.8", "51.1(2)09", "60.60я7", "", "22.14"};

std::vector<CatalogueBook> generatedBooks(int count)
{
    std::vector<CatalogueBook> books;
    books.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        CatalogueBook book;
        book.key = i + 1;
        book.fields = {
            QStringLiteral("821.161.1"),
            QString::fromUtf8(kBbk[i % 6]),
            QStringLiteral("%1 А. %2.").arg(QString::fromUtf8(kSurnames[i % 7])).arg(QChar(u'А' + i % 30)),
            QStringLiteral("%1 %2").arg(QString::fromUtf8(kTitles[i % 6])).arg(i),
            QStringLiteral("Наука"),
            QString::number(1950 + i % 70),
            QStringLiteral("%1 с.").arg(100 + i % 500),
            QStringLiteral("5-02-0%1-X").arg(10000 + i % 89999)};
        if (i % 3 == 0) {
            book.fuller.otherTitle = QStringLiteral("учебное пособие для студентов высших учебных заведений");
            book.fuller.places = QStringLiteral("Москва ; Санкт-Петербург");
            book.fuller.series = QStringLiteral("Библиотека студента");
            book.fuller.seriesNumber = QString::number(i % 40);
        }
        books.push_back(std::move(book));
    }
    return books;
}

// The baseline: the descriptions as plain lines, through QTextDocument to a PDF.
double plainLinesSeconds(const std::vector<CatalogueBook> &books, const QString &path)
{
    QStringList lines;
    for (const CatalogueBook &book : books)
        lines.append(DescribeBook(book.fields, book.fuller).Text());
    QElapsedTimer timer;
    timer.start();
    QTextDocument document;
    document.setPlainText(lines.join(u'\n'));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    document.print(&writer);
    return timer.elapsed() / 1000.0;
}

void report(const char *what, double seconds, double baseline, const QString &file)
{
    std::printf("%-44s %8.2f s   plain lines %8.2f s   ratio %5.2f   %6.1f MB\n", what, seconds, baseline,
                seconds / baseline, QFileInfo(file).size() / 1e6);
    std::fflush(stdout);
}

int argumentAfter(const QStringList &arguments, const QString &name, int fallback)
{
    const int at = int(arguments.indexOf(name));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int cards = argumentAfter(application.arguments(), QStringLiteral("--cards"), 10000);
    const int entries = argumentAfter(application.arguments(), QStringLiteral("--entries"), 100000);
    QTemporaryDir dir;

    const std::vector<CatalogueBook> cardBooks = generatedBooks(cards);
    const double cardBaseline = plainLinesSeconds(cardBooks, dir.filePath(QStringLiteral("lines-cards.pdf")));
    for (const CardSheet sheet : {CardSheet::OnePerPage, CardSheet::FourToA4}) {
        const QString path = dir.filePath(QStringLiteral("cards.pdf"));
        QElapsedTimer timer;
        timer.start();
        const CardsWritten written = WriteCardsPdf(path, cardBooks, sheet);
        const QByteArray what =
            QStringLiteral("%1 cards to PDF (%2, %3 pages)")
                .arg(written.cards)
                .arg(sheet == CardSheet::OnePerPage ? QStringLiteral("card stock") : QStringLiteral("A4"))
                .arg(written.pages)
                .toUtf8();
        report(what.constData(), timer.elapsed() / 1000.0, cardBaseline, path);
    }

    const std::vector<CatalogueBook> listBooks = generatedBooks(entries);
    const double listBaseline = plainLinesSeconds(listBooks, dir.filePath(QStringLiteral("lines-list.pdf")));
    for (const ListFormat format : {ListFormat::Odt, ListFormat::Pdf}) {
        const QString path =
            dir.filePath(format == ListFormat::Odt ? QStringLiteral("list.odt") : QStringLiteral("list.pdf"));
        QElapsedTimer timer;
        timer.start();
        const LiteratureList list =
            BuildLiteratureList(listBooks, ListOptions{QStringLiteral("Список"), true});
        WriteList(list, path, format);
        const QByteArray what = QStringLiteral("list of %1 entries to %2")
                                    .arg(list.Count())
                                    .arg(QFileInfo(path).suffix())
                                    .toUtf8();
        report(what.constData(), timer.elapsed() / 1000.0, listBaseline, path);
    }
    return 0;
}
