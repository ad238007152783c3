// Catalogue cards and lists of literature as files, measured from the files themselves: the card
// boxes of the PDF (page size, or the cut marks of an A4 sheet rendered by pdftoppm), where every
// word of the text stands (pdftotext -bbox), the marks of continuation cards, and a list in .odt
// that LibreOffice, converting it to text, reads with the same entries as our plain text.

#include "output/cards/CardGeometry.h"
#include "output/cards/CardLayout.h"
#include "output/cards/CardPdf.h"
#include "output/cards/ListWriters.h"
#include "platform/failure/Exception.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestCatalogue.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

CatalogueBook book(qint64 key, BookFields fields, FullerRecord fuller = {})
{
    return CatalogueBook{key, std::move(fields), std::move(fuller)};
}

CatalogueBook onegin()
{
    FullerRecord f;
    f.otherTitle = QStringLiteral("роман в стихах");
    f.places = QStringLiteral("Москва");
    f.authorMark = QStringLiteral("П91");
    return book(1,
                {"821.161.1", "84(2Рос=Рус)1", "Пушкин А. С.", "Евгений Онегин", "Художественная литература",
                 "1978", "352 с.", "5-280-00001-9"},
                f);
}

// A description too long for one card: a long statement of responsibility and other title
// information, as collected works have.
CatalogueBook collectedWorks()
{
    FullerRecord f;
    QStringList volumes;
    for (int i = 1; i <= 40; ++i)
        volumes.append(QStringLiteral("том %1 содержит письма и дневники").arg(i));
    f.otherTitle = volumes.join(QStringLiteral(", ")).left(300);
    f.responsibility =
        QStringLiteral("редакционная коллегия: Н. К. Гудзий, Н. Н. Гусев, А. Н. Толстая, В. Г. Чертков "
                       "; подготовка текста и комментарии Н. С. Родионова, В. С. Мишина, "
                       "Е. Е. Захаровой, Л. Д. Опульской, В. А. Жданова, Э. Е. Зайденшнур");
    f.places = QStringLiteral("Москва");
    f.series = QStringLiteral("Полное собрание сочинений в девяноста томах, академическое юбилейное издание");
    f.seriesNumber = QStringLiteral("т. 1–90");
    return book(2,
                {"", "83.3(2Рос=Рус)1", "Толстой Л. Н.", "Полное собрание сочинений",
                 "Государственное издательство", "1935", "480 с.", ""},
                f);
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every page's size in millimetres, as pdfinfo reads it.
QList<QSizeF> pageSizes(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    QList<QSizeF> sizes;
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes.append(
            QSizeF(m.captured(1).toDouble() / kPointsPerMm, m.captured(2).toDouble() / kPointsPerMm));
    }
    return sizes;
}

struct Word {
    int page;
    QRectF box; // millimetres from the page's top left corner
    QString text;
};

std::vector<Word> words(const QString &pdf)
{
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)"));
    std::vector<Word> found;
    int page = 0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        found.push_back({page,
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) / kPointsPerMm,
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) / kPointsPerMm),
                         m.captured(5)});
    }
    return found;
}

QString pageText(const std::vector<Word> &all, int page)
{
    QStringList texts;
    for (const Word &w : all)
        if (w.page == page)
            texts.append(w.text);
    return texts.join(u' ');
}

// Whether a word stands where the card's margins allow text: right of the first vertical line
// (or in the upper left corner, for the shelf index and author mark, or on the top line, for an
// index too long for the corner), left of the right margin, below the top margin and above the
// foot.
bool insideMargins(const QRectF &box)
{
    using namespace CardGeometry;
    const double tolerance = 0.3;
    const bool corner = box.left() >= kCornerLeft - tolerance &&
                        (box.right() <= kFirstLine - 1 + tolerance ||
                         (box.top() < kTop + 1 && box.right() <= kWidth - kRight + tolerance));
    const bool text = box.left() >= kFirstLine - tolerance && box.right() <= kWidth - kRight + tolerance;
    return (corner || text) && box.top() >= 10.0 - tolerance && box.bottom() <= kHeight - 5.0;
}

struct Line {
    int page;
    double top;
    std::vector<Word> words;
};

// The words of a PDF in lines: those of one page whose tops are level.
std::vector<Line> lines(const std::vector<Word> &all)
{
    std::vector<Line> found;
    for (const Word &w : all) {
        if (found.empty() || found.back().page != w.page || qAbs(found.back().top - w.box.top()) > 0.5)
            found.push_back({w.page, w.box.top(), {}});
        found.back().words.push_back(w);
    }
    return found;
}

// The lines of the cards of one book, one card to a page.
std::vector<Line> cardLines(const CatalogueBook &one)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    WriteCardsPdf(pdf, {one}, CardSheet::OnePerPage);
    return lines(words(pdf));
}

// The positions (mm) of dark runs crossing a row or a column of a picture at 10 dots per mm.
QList<double> darkRuns(const QImage &picture, bool alongRow, int at)
{
    QList<double> runs;
    const int length = alongRow ? picture.width() : picture.height();
    int start = -1;
    for (int i = 0; i <= length; ++i) {
        const bool dark = i < length && qGray(alongRow ? picture.pixel(i, at) : picture.pixel(at, i)) < 128;
        if (dark && start < 0)
            start = i;
        if (!dark && start >= 0) {
            runs.append((start + i - 1) / 2.0 / 10.0);
            start = -1;
        }
    }
    return runs;
}

} // namespace

class CardsTest : public QObject {
    Q_OBJECT
private slots:
    void oneCardToAPageAtTrueSize();
    void textStaysInsideTheMargins();
    void longDescriptionGoesOnToMarkedCards();
    void fourCardsToAnA4SheetWithCutMarks();
    void linesBreakOnlyWhereTheStandardAllows();
    void mainCardTracesTheAddedEntries();
    void titleEntryHangsFromTheSecondLine();
    void listOrderGroupsAndNumbers();
    void listOrdersNumbersAndNamesTheSections_data();
    void listOrdersNumbersAndNamesTheSections();
    void pdfListLinesAndTypeface();
    void odtOpensInAWordProcessorWithTheSameEntries();
    void pdfListHoldsTheEntries();
    void unknownListFormatIsNamed();
    void documentsAreNewFiles_data();
    void documentsAreNewFiles();
};

void CardsTest::oneCardToAPageAtTrueSize()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    const CardsWritten written = WriteCardsPdf(pdf, {onegin(), collectedWorks()}, CardSheet::OnePerPage);
    QCOMPARE(written.books, 2);
    QVERIFY(written.cards >= 3);
    const QList<QSizeF> sizes = pageSizes(pdf);
    QCOMPARE(sizes.size(), written.cards);
    for (const QSizeF &size : sizes) {
        QVERIFY2(qAbs(size.width() - 125.0) <= 0.3, qPrintable(QString::number(size.width())));
        QVERIFY2(qAbs(size.height() - 75.0) <= 0.3, qPrintable(QString::number(size.height())));
    }
}

void CardsTest::textStaysInsideTheMargins()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    WriteCardsPdf(pdf, {onegin(), collectedWorks()}, CardSheet::OnePerPage);
    const std::vector<Word> all = words(pdf);
    QVERIFY(all.size() > 50);
    for (const Word &w : all)
        QVERIFY2(insideMargins(w.box), qPrintable(QStringLiteral("page %1: «%2» at %3,%4–%5,%6 mm")
                                                      .arg(w.page)
                                                      .arg(w.text)
                                                      .arg(w.box.left())
                                                      .arg(w.box.top())
                                                      .arg(w.box.right())
                                                      .arg(w.box.bottom())));
    // The card shows the shelf index and author mark in the corner, the heading on the first
    // vertical line and the title indented to the second.
    const QString first = pageText(all, 1);
    QVERIFY2(first.startsWith(QStringLiteral("84(2Рос=Рус)1")) || first.contains(QStringLiteral("84(2Рос")),
             qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("П91")), qPrintable(first));
    for (const Word &w : all) {
        if (w.page == 1 && w.text == QStringLiteral("Пушкин,"))
            QVERIFY(qAbs(w.box.left() - CardGeometry::kFirstLine) < 0.5);
        if (w.page == 1 && w.text == QStringLiteral("Евгений"))
            QVERIFY(qAbs(w.box.left() - CardGeometry::kIndent) < 0.5);
    }
    QVERIFY2(first.contains(QStringLiteral("ISBN 5-280-00001-9.")), qPrintable(first));
}

void CardsTest::longDescriptionGoesOnToMarkedCards()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    const CardsWritten written = WriteCardsPdf(pdf, {collectedWorks()}, CardSheet::OnePerPage);
    QVERIFY(written.cards >= 2);
    const std::vector<Word> all = words(pdf);
    for (int page = 1; page <= written.cards; ++page) {
        const QString text = pageText(all, page);
        QCOMPARE(text.contains(CardLayout::ContinuedText()), page < written.cards);
        if (page > 1) {
            QVERIFY2(text.contains(QStringLiteral("Толстой, Л. Н.")), qPrintable(text));
            QVERIFY2(text.contains(CardLayout::CardNumberText(page)), qPrintable(text));
        }
    }
    // Nothing of the description is lost between the cards.
    QString joined;
    for (int page = 1; page <= written.cards; ++page)
        joined += pageText(all, page) + u' ';
    QVERIFY2(joined.contains(QStringLiteral("Э. Е. Зайденшнур.")), qPrintable(joined));
    QVERIFY2(joined.contains(QStringLiteral("т. 1–90).")), qPrintable(joined));
}

void CardsTest::fourCardsToAnA4SheetWithCutMarks()
{
    using namespace CardGeometry;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    std::vector<CatalogueBook> books(5, onegin());
    const CardsWritten written = WriteCardsPdf(pdf, books, CardSheet::FourToA4);
    QCOMPARE(written.cards, 5);
    QCOMPARE(written.pages, 2);
    const QList<QSizeF> sizes = pageSizes(pdf);
    QCOMPARE(sizes.size(), 2);
    QVERIFY(qAbs(sizes[0].width() - 297.0) <= 0.3 && qAbs(sizes[0].height() - 210.0) <= 0.3);

    // The sheet at 10 dots per mm: the cut marks in its margins give the card boxes.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"), QStringLiteral("-f"),
         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf,
         dir.filePath("sheet")});
    QImage sheet(dir.filePath(QStringLiteral("sheet-1.png")));
    QVERIFY(!sheet.isNull());
    const int aboveCards = int((kSheetTop - kCutMarkGap - kCutMarkLength / 2) * 10);
    const int leftOfCards = int((kSheetLeft - kCutMarkGap - kCutMarkLength / 2) * 10);
    const QList<double> verticalCuts = darkRuns(sheet, true, aboveCards);
    const QList<double> horizontalCuts = darkRuns(sheet, false, leftOfCards);
    QCOMPARE(verticalCuts.size(), kSheetColumns + 1);
    QCOMPARE(horizontalCuts.size(), kSheetRows + 1);
    for (int i = 1; i < verticalCuts.size(); ++i)
        QVERIFY2(qAbs(verticalCuts[i] - verticalCuts[i - 1] - 125.0) <= 0.3,
                 qPrintable(QString::number(verticalCuts[i])));
    for (int i = 1; i < horizontalCuts.size(); ++i)
        QVERIFY2(qAbs(horizontalCuts[i] - horizontalCuts[i - 1] - 75.0) <= 0.3,
                 qPrintable(QString::number(horizontalCuts[i])));
    // Marks along the foot too, and nothing of the marks inside the cards.
    QCOMPARE(darkRuns(sheet, true, int((kSheetTop + 2 * kHeight + kCutMarkGap + 1) * 10)).size(), 3);

    // Each word inside the margins of the card it stands on.
    int onSheet = 0;
    for (const Word &w : words(pdf)) {
        const int column = int((w.box.left() - verticalCuts[0]) / kWidth);
        const int row = int((w.box.top() - horizontalCuts[0]) / kHeight);
        const QRectF onCard =
            w.box.translated(-(verticalCuts[0] + column * kWidth), -(horizontalCuts[0] + row * kHeight));
        QVERIFY2(
            column >= 0 && column < 2 && row >= 0 && row < 2 && insideMargins(onCard),
            qPrintable(QStringLiteral("«%1» at %2,%3 mm").arg(w.text).arg(w.box.left()).arg(w.box.top())));
        onSheet += w.page == 1;
    }
    QVERIFY(onSheet > 40);
}

// Descriptions of every length, so that the lines end at every place: none begins with a mark
// of prescribed punctuation, a surname parted from its initials, the inside of "[Б. м.]", the
// ISBN parted from its abbreviation, or the rest of a broken shelf index.
void CardsTest::linesBreakOnlyWhereTheStandardAllows()
{
    std::vector<CatalogueBook> books;
    for (int words = 0; words < 24; ++words) {
        FullerRecord f;
        f.responsibility = QStringLiteral("пер. с англ. И. Иванова");
        f.places = words % 2 ? QStringLiteral("Москва") : QString();
        QString title = QStringLiteral("Книга");
        for (int i = 0; i < words; ++i)
            title += i % 3 ? QStringLiteral(" о") : QStringLiteral(" рассказ");
        books.push_back(book(
            words + 1,
            {"", "84(2Рос=Рус)6", "Абрамов Ф. А.", title.left(50), "АСТ", "2020", "352", "978-5-17-054537-7"},
            f));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    const CardsWritten written = WriteCardsPdf(pdf, books, CardSheet::OnePerPage);
    const QStringList forbiddenStarts = {
        ":", ";", "/", "=", "–", "Абрамов", "Иванова", "м.]", "978-5-17-054537-7", "=Рус)6"};
    int indexes = 0;
    for (const Line &line : lines(words(pdf))) {
        const QString first = line.words.front().text;
        QVERIFY2(!forbiddenStarts.contains(first),
                 qPrintable(QStringLiteral("page %1 line at %2 mm begins with «%3»")
                                .arg(line.page)
                                .arg(line.top)
                                .arg(first)));
        indexes += first == QStringLiteral("84(2Рос=Рус)6");
    }
    QCOMPARE(indexes, written.cards);
}

void CardsTest::mainCardTracesTheAddedEntries()
{
    FullerRecord f;
    f.otherTitle = QStringLiteral("учебник");
    f.responsibility = QStringLiteral("А. В. Хабаров, А. А. Яскин ; под ред. Е. Е. Жукова");
    f.places = QStringLiteral("Москва");
    const std::vector<Line> found =
        cardLines(book(1, {"", "40.3", "Хабаров А. В.", "Почвоведение", "Колос", "2001", "231", ""}, f));
    QStringList texts;
    for (const Line &line : found) {
        QStringList words;
        for (const Word &w : line.words)
            words.append(w.text);
        texts.append(words.join(u' '));
    }
    QVERIFY2(texts.last() == QStringLiteral("1. Яскин, А. А. 2. Жуков, Е. Е."), qPrintable(texts.join(u'|')));
    QVERIFY(qAbs(found.back().words.front().box.left() - CardGeometry::kIndent) < 0.5);
}

// A book of four and more authors is entered under its title: the title from the first vertical
// line, every line after it from the second (the hanging form), not an author entry missing its
// heading.
void CardsTest::titleEntryHangsFromTheSecondLine()
{
    FullerRecord f;
    f.otherTitle = QStringLiteral("учебное пособие для студентов геологических специальностей вузов");
    f.responsibility = QStringLiteral("И. И. Иванов, П. П. Петров, С. С. Сидоров, К. К. Кузнецов");
    f.places = QStringLiteral("Москва");
    const std::vector<Line> found =
        cardLines(book(1, {"", "26.3", "Иванов И. И.", "Основы геологии", "Недра", "1990", "300", ""}, f));
    QVERIFY(found.size() >= 4);
    // The first line holds the index in the corner and the title.
    QCOMPARE(found[0].words[1].text, QStringLiteral("Основы"));
    QVERIFY(qAbs(found[0].words[1].box.left() - CardGeometry::kFirstLine) < 0.5);
    for (size_t i = 1; i < found.size(); ++i)
        QVERIFY2(qAbs(found[i].words.front().box.left() - CardGeometry::kIndent) < 0.5,
                 qPrintable(found[i].words.front().text));
    QCOMPARE(found.back().words.front().text, QStringLiteral("1."));
}

void CardsTest::listOrderGroupsAndNumbers()
{
    const std::vector<CatalogueBook> books = {
        book(1, {"", "84(2Рос=Рус)6", "Яковлев Ю. Я.", "Мальчик с коньками", "", "", "", ""}),
        book(2, {"", "26.8", "Ёлкин А. П.", "Реки", "", "", "", ""}),
        book(3, {"", "84(2Рос=Рус)1", "Абрамов Ф. А.", "Братья и сёстры", "", "", "", ""}),
        book(4, {"", "", "", "Букварь", "", "", "", ""}),
        book(5, {"", "84(2)", "", "Жар-птица", "", "", "", ""}),
    };
    const LiteratureList flat =
        BuildLiteratureList(books, ListOptions{QStringLiteral("Новые поступления"), false});
    QCOMPARE(ListPlainText(flat), QStringLiteral("Новые поступления\n\n"
                                                 "1. Абрамов, Ф. А. Братья и сёстры / Ф. А. Абрамов.\n"
                                                 "2. Букварь.\n"
                                                 "3. Ёлкин, А. П. Реки / А. П. Ёлкин.\n"
                                                 "4. Жар-птица.\n"
                                                 "5. Яковлев, Ю. Я. Мальчик с коньками / Ю. Я. Яковлев.\n"));
    const LiteratureList grouped = BuildLiteratureList(books, ListOptions{QString(), true});
    QCOMPARE(ListPlainText(grouped), QStringLiteral("26. Науки о Земле\n"
                                                    "1. Ёлкин, А. П. Реки / А. П. Ёлкин.\n"
                                                    "\n84. Художественная литература\n"
                                                    "2. Абрамов, Ф. А. Братья и сёстры / Ф. А. Абрамов.\n"
                                                    "3. Жар-птица.\n"
                                                    "4. Яковлев, Ю. Я. Мальчик с коньками / Ю. Я. Яковлев.\n"
                                                    "\nБез индекса ББК\n"
                                                    "5. Букварь.\n"));
}

// Numbers in titles and indexes in their numeric order; the letter notation of the children's and
// school tables grouped under its own section, after the numbered classes.
void CardsTest::listOrdersNumbersAndNamesTheSections_data()
{
    QTest::addColumn<QStringList>("bbk");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QString>("expected");
    QTest::newRow("issues in numeric order")
        << QStringList{"", "", ""} << QStringList{"Задачи. Вып. 28", "Задачи. Вып. 9", "Задачи. Вып. 100"}
        << false << "1. Задачи. Вып. 9.\n2. Задачи. Вып. 28.\n3. Задачи. Вып. 100.\n";
    QTest::newRow("classes in numeric order")
        << QStringList{"74.200", "5", "26.3"} << QStringList{"А", "Б", "В"} << true
        << "5. Здравоохранение. Медицинские науки\n1. Б.\n\n26. Науки о Земле\n2. В.\n\n"
           "74. Образование. Педагогическая наука\n3. А.\n";
    QTest::newRow("letter notation of the children's tables")
        << QStringList{"Д7", "84(2Рос=Рус)6", "Ш5(2)", "д8"}
        << QStringList{"Сказки", "Повести", "Очерки", "Стихи"} << true
        << "84. Художественная литература\n1. Повести.\n\n"
           "Д. Литература для дошкольников и учащихся 1–2 классов\n2. Сказки.\n3. Стихи.\n\n"
           "Ш. Филологические науки. Художественная литература\n4. Очерки.\n";
    QTest::newRow("a class the table does not name takes its division's")
        << QStringList{"36.99"} << QStringList{"Хлеб"} << true << "36. Пищевые производства\n1. Хлеб.\n";
}

void CardsTest::listOrdersNumbersAndNamesTheSections()
{
    QFETCH(QStringList, bbk);
    QFETCH(QStringList, titles);
    QFETCH(bool, grouped);
    QFETCH(QString, expected);
    std::vector<CatalogueBook> books;
    for (int i = 0; i < titles.size(); ++i)
        books.push_back(book(i + 1, {"", bbk[i], "", titles[i], "", "", "", ""}));
    QCOMPARE(ListPlainText(BuildLiteratureList(books, ListOptions{QString(), grouped})), expected);
}

// The PDF list ragged right, its lines broken only where the description allows, in the same
// typeface as the OpenDocument list opens in (pdffonts over both, the second as LibreOffice
// prints it).
void CardsTest::pdfListLinesAndTypeface()
{
    std::vector<CatalogueBook> books;
    for (int words = 0; words < 16; ++words) {
        FullerRecord f;
        f.responsibility = QStringLiteral("пер. с англ. И. Иванова");
        QString title = QStringLiteral("Книга");
        for (int i = 0; i < words; ++i)
            title += i % 2 ? QStringLiteral(" о") : QStringLiteral(" рассказ");
        books.push_back(
            book(words + 1,
                 {"", "", "Абрамов Ф. А.", title.left(50), "АСТ", "2020", "352", "978-5-17-054537-7"}, f));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    WriteList(BuildLiteratureList(books, {}), pdf, ListFormat::Pdf);
    const QStringList forbiddenStarts = {":",       ";",       "/",   "–",
                                         "Абрамов", "Иванова", "м.]", "978-5-17-054537-7"};
    for (const Line &line : lines(words(pdf))) {
        QVERIFY2(!forbiddenStarts.contains(line.words.front().text), qPrintable(line.words.front().text));
        for (size_t i = 1; i < line.words.size(); ++i)
            QVERIFY2(line.words[i].box.left() - line.words[i - 1].box.right() < 2.0,
                     qPrintable(QStringLiteral("a gap before «%1»").arg(line.words[i].text)));
    }
    const auto fonts = [](const QString &file) {
        QStringList faces;
        for (const QString &row : run(QStringLiteral("pdffonts"), {file}).split(u'\n').mid(2))
            if (!row.isEmpty())
                faces.append(row.section(u' ', 0, 0).section(u'+', -1).section(u'-', 0, 0));
        faces.removeDuplicates();
        return faces;
    };
    QCOMPARE(fonts(pdf), QStringList{QStringLiteral("DejaVuSerif")});

    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("LibreOffice (libreoffice-writer-nogui) is not installed");
        QSKIP("LibreOffice (libreoffice-writer-nogui) is not installed");
    }
    const QString odt = dir.filePath(QStringLiteral("list.odt"));
    WriteList(BuildLiteratureList(books, ListOptions{QStringLiteral("Список"), false}), odt, ListFormat::Odt);
    run(office, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                 QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")), odt});
    QCOMPARE(fonts(dir.filePath(QStringLiteral("out/list.pdf"))), QStringList{QStringLiteral("DejaVuSerif")});
}

void CardsTest::odtOpensInAWordProcessorWithTheSameEntries()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        SKIP_WITHOUT_SERVICE("LibreOffice (libreoffice-writer-nogui) is not installed");
    QTemporaryDir dir;
    const LiteratureList list =
        BuildLiteratureList({onegin(), collectedWorks(), book(3, {"", "", "", "Букварь", "", "", "", ""})},
                            ListOptions{QStringLiteral("Новые поступления, декабрь 2026"), true});
    const QString odt = dir.filePath(QStringLiteral("list.odt"));
    WriteList(list, odt, ListFormat::Odt);
    QProcess convert;
    convert.start(office,
                  {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                   QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                   dir.filePath(QStringLiteral("out")), odt});
    QVERIFY(convert.waitForFinished(120000));
    QFile text(dir.filePath(QStringLiteral("out/list.txt")));
    QVERIFY2(text.open(QIODevice::ReadOnly), convert.readAllStandardError().constData());
    const auto lines = [](const QString &all) {
        QStringList kept;
        for (QString line : all.split(u'\n')) {
            line.remove(QChar(0xFEFF));
            line.replace(QChar(0x00A0), u' ');
            if (!line.trimmed().isEmpty())
                kept.append(line.trimmed());
        }
        return kept;
    };
    QCOMPARE(lines(QString::fromUtf8(text.readAll())), lines(ListPlainText(list)));
}

void CardsTest::pdfListHoldsTheEntries()
{
    QTemporaryDir dir;
    const LiteratureList list =
        BuildLiteratureList({onegin(), collectedWorks()}, ListOptions{QStringLiteral("Список"), false});
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    WriteList(list, pdf, ListFormat::Pdf);
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    for (const QString &entry : list.groups[0].entries)
        QVERIFY2(text.contains(entry.simplified()), qPrintable(entry + QStringLiteral("\n") + text));
    QVERIFY(text.startsWith(QStringLiteral("Список 1. Пушкин, А. С.")));
}

void CardsTest::unknownListFormatIsNamed()
{
    QCOMPARE(ListFormatOf(QStringLiteral("a/list.ODT")), std::optional(ListFormat::Odt));
    QCOMPARE(ListFormatOf(QStringLiteral("list.txt")), std::optional(ListFormat::Text));
    QCOMPARE(ListFormatOf(QStringLiteral("list.docx")), std::nullopt);
}

// Every document goes into a new file: one that exists is refused and left as it was, and a new
// one is as readable as any file the user makes (the umask decides), since cards and lists name
// books only and are made to be printed and passed on.
void CardsTest::documentsAreNewFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("cards") << "cards.pdf";
    QTest::newRow("list pdf") << "list.pdf";
    QTest::newRow("list odt") << "list.odt";
    QTest::newRow("list txt") << "list.txt";
}

void CardsTest::documentsAreNewFiles()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const auto write = [&] {
        if (name.startsWith(QLatin1String("cards")))
            WriteCardsPdf(path, {onegin()}, CardSheet::OnePerPage);
        else
            WriteList(BuildLiteratureList({onegin()}, {}), path, *ListFormatOf(path));
    };
    const mode_t previous = ::umask(022);
    write();
    ::umask(previous);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0644));

    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly | QIODevice::Truncate));
    existing.write("the librarian's own file");
    existing.close();
    QString refusal;
    try {
        write();
    } catch (const Exception &refused) {
        refusal = refused.Message();
    }
    QCOMPARE(refusal,
             QStringLiteral("Файл %1 уже есть; он не перезаписан: укажите новое имя файла.").arg(path));
    QCOMPARE(FileBytes(path), QByteArray("the librarian's own file"));
}

QTEST_MAIN(CardsTest)
#include "tst_cards.moc"
