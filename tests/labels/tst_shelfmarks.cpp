// The author table loader, the author mark by its rules over a small table made up for the test,
// the shelf mark, a sheet described in millimetres, and the scanner's keyboard layout mapped back.
#include "catalogue/shelfmarks/AuthorMark.h"
#include "catalogue/shelfmarks/LabelSheet.h"
#include "catalogue/shelfmarks/ScannerInput.h"
#include "catalogue/shelfmarks/ShelfMark.h"
#include "platform/failure/Exception.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Invented numbers, in no real table's order: only the rules are under test.
const QByteArray kTable = "# a table made up for the tests\n"
                          "А 1\n"
                          "Аве 5\n"
                          "Виз 14   # фон Визин\n"
                          "Г 20\n"
                          "Гол 23\n"
                          "Е 30\n"
                          "Ел 33\n"
                          "З 17\n"
                          "Ии 40\n" // й reads as и: "Йи…" sorts here
                          "О 46\n"
                          "П 90\n"
                          "Пушк 91\n"
                          "Пушкин 92\n"
                          "Ф 60\n"
                          "Фар 62\n"
                          "Ч 98\n"
                          "Чех 99\n"
                          "\n"
                          "В 10\n";

} // namespace

// Most tests here are pairs: Qt runs the slot ending in _data first, then calls its partner once
// for each row. No application object is created, so what is tested here has to work without one.
class TestShelfMarks : public QObject {
    Q_OBJECT

private slots:
    // The mark is the heading's first letter and the number of the last entry that doesn't sort
    // after the heading. Where a row tests a choice, the wrong choice would give another mark or
    // none.
    void authorMark_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<int>("authorCount");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("mark");
        QTest::newRow("entry equal to the name") << "Пушкин А. С." << 1 << ""
                                                 << "П92";
        // Пушкарёв sorts after "Пушк" and before "Пушкин", since а comes before и, so the number
        // is 91 and not 92.
        QTest::newRow("nearest entry below") << "Пушкарёв В." << 1 << ""
                                             << "П91";
        QTest::newRow("below the first entry of its letter but the letter's own") << "Павлов И. П." << 1 << ""
                                                                                  << "П90";
        // The comma here sets off the first names, so the heading has to end at it for "Пушкин" to
        // match its entry exactly.
        QTest::newRow("inverted heading") << "Пушкин, Александр Сергеевич" << 1 << ""
                                          << "П92";
        // Without the hyphen "З17" could be read as 317.
        QTest::newRow("hyphen after З") << "Зощенко М." << 1 << ""
                                        << "З-17";
        QTest::newRow("hyphen after О") << "Островский А. Н." << 1 << ""
                                        << "О-46";
        QTest::newRow("hyphen after Ч") << "Чехов А. П." << 1 << ""
                                        << "Ч-99";
        // Ё is folded before the search and in the mark itself: Ёлкин is looked up as Елкин, finds
        // "Ел 33" and is marked with Е.
        QTest::newRow("ё read as е") << "Ёлкин П." << 1 << ""
                                     << "Е33";
        QTest::newRow("й read as и") << "Йиндра К." << 1 << ""
                                     << "И40";
        // With the particle gone, "Визин" finds "Виз 14". "В 10" stands at the very end of the
        // table, after a blank line, so the entries need not come in alphabetical order.
        QTest::newRow("particle фон skipped") << "фон Визин Д. И." << 1 << ""
                                              << "В14";
        QTest::newRow("particle де skipped") << "де Голль Ш." << 1 << ""
                                             << "Г23";
        QTest::newRow("particle аль- skipped") << "аль-Фараби" << 1 << ""
                                               << "Ф62";
        // Фадлан sorts before "Фар", since д comes before р, so it falls back to the letter's own
        // 60.
        QTest::newRow("particle ибн skipped") << "ибн Фадлан А." << 1 << ""
                                              << "Ф60";
        // Cutting "Де" off would leave "фо" and a mark under Ф. Kept whole, the name needs an
        // entry under Д, which the table lacks, so the "Д" in this row stands for the refusal
        // authorMark() expects.
        QTest::newRow("a name that begins like a particle kept") << "Дефо Д." << 1 << ""
                                                                 << "Д";
        // The title must not be used here: the table has no С, so "Сборник" would be refused.
        QTest::newRow("three authors: the first") << "Аверин А., Басов Б., Волков В." << 3 << "Сборник"
                                                  << "А5";
        // With more than three authors the title takes over: "Голоса" finds "Гол 23", while Авдеев
        // would have given А1.
        QTest::newRow("four authors: the title") << "Авдеев А." << 4 << "Голоса времени"
                                                 << "Г23";
        QTest::newRow("no author: the title") << "" << 0 << "Ёлки-палки"
                                              << "Е33";
    }
    void authorMark()
    {
        QFETCH(QString, author);
        QFETCH(int, authorCount);
        QFETCH(QString, title);
        QFETCH(QString, mark);
        const AuthorTable table = ParseAuthorTable(kTable, QStringLiteral("таблица.txt"));
        // The heading is chosen first, from the author, the count and the title; AuthorMark() then
        // sees only that heading and the table.
        const QString heading = AuthorMarkHeading(author, authorCount, title);
        if (mark == u"Д") {
            // The table has no Д at all: refused, naming the letter, rather than given another's number.
            try {
                AuthorMark(table, heading);
                QFAIL("a letter without entries was given a mark");
            } catch (const Exception &e) {
                QVERIFY2(e.Message().contains(u"«Д»"), qPrintable(e.Message()));
            }
            return;
        }
        QCOMPARE(AuthorMark(table, heading), mark);
    }

    // A comma can part two authors or set off the first names of one, and the count has to tell
    // these apart: "Пушкин, Александр Сергеевич" is one author, "Ильф И., Петров Е." two.
    void authorCount_data()
    {
        QTest::addColumn<QString>("authors");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << "Пушкин А. С." << 1;
        QTest::newRow("inverted with the first name") << "Пушкин, Александр Сергеевич" << 1;
        QTest::newRow("two") << "Ильф И., Петров Е." << 2;
        // Commas and a semicolon are mixed, and both have to separate authors.
        QTest::newRow("four") << "Иванов И. И., Петров П. П.; Сидоров С. С., Кузнецов К. К." << 4;
        QTest::newRow("none") << " " << 0;
    }
    void authorCount()
    {
        QFETCH(QString, authors);
        QFETCH(int, count);
        QCOMPARE(AuthorCount(authors), count);
    }

    // Each row gives the part of the message that leads the librarian to the fault, mostly the
    // number of the line.
    void badTable_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no number") << QByteArray("А 1\nПушк\n") << "строка 2";
        QTest::newRow("not a number") << QByteArray("А 1\n\nБ 2\nПушк 9x\n") << "строка 4";
        QTest::newRow("digits in the beginning") << QByteArray("П1шк 91\n") << "строка 1";
        // Both beginnings become the same key once ё is read as е, and the message points back to
        // the line that had it first.
        QTest::newRow("given twice, ё and е alike") << QByteArray("Ёлк 3\nЕлк 4\n") << "уже есть в строке 1";
        // The first byte, 0xCF, opens a two-byte UTF-8 sequence, but 0xF3 can't continue one, so
        // the text is invalid from its start.
        QTest::newRow("not UTF-8") << QByteArray("\xcf\xf3\xf8\xea 91\n") << "UTF-8";
        QTest::newRow("only comments") << QByteArray("# nothing\n\n") << "нет ни одной строки";
    }
    void badTable()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        try {
            ParseAuthorTable(text, QStringLiteral("/srv/авторы.txt"));
            QFAIL("a bad table was read");
        } catch (const Exception &e) {
            QVERIFY2(e.Message().contains(expected), qPrintable(e.Message()));
            // The name passed to the parser has to be in the message as well, so that the user
            // knows which file to mend.
            QVERIFY2(e.Message().contains(u"/srv/авторы.txt"), qPrintable(e.Message()));
        }
    }

    void bookAuthorMarkFromTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("авторы.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kTable);
        // Closing flushes the table to disk before ReadAuthorTable() opens the same path.
        file.close();
        const AuthorTable table = ReadAuthorTable(path);
        // BookAuthorMark() counts the authors itself. The title "Повести" would have given П90, so
        // П92 shows that the author was the heading.
        QCOMPARE(BookAuthorMark(table, QStringLiteral("Пушкин А. С."), QStringLiteral("Повести")),
                 QStringLiteral("П92"));
        // Four authors in the field: the title is the heading.
        QCOMPARE(BookAuthorMark(table, QStringLiteral("Аверин А., Басов Б., Волков В., Пушкин П."),
                                QStringLiteral("Чехия сегодня")),
                 QStringLiteral("Ч-99"));
        // A folder where the table should be is refused at once, not read.
        QVERIFY_THROWS_EXCEPTION(Exception, ReadAuthorTable(dir.path()));
    }

    // The ББК index wins over the УДК one, only the first index of a field is taken, and spaces
    // around it are dropped.
    void shelfMark_data()
    {
        QTest::addColumn<QString>("bbk");
        QTest::addColumn<QString>("udc");
        QTest::addColumn<QString>("index");
        QTest::newRow("ББК first") << "84(2Рос=Рус)1"
                                   << "821.161.1"
                                   << "84(2Рос=Рус)1";
        QTest::newRow("the first of several ББК") << " 84(2Рос=Рус)6-44; 83.3"
                                                  << ""
                                                  << "84(2Рос=Рус)6-44";
        // The cut is at the plus sign between two indexes; the hyphen in "-31" belongs to the
        // index and stays.
        QTest::newRow("УДК without ББК") << ""
                                         << "821.161.1-31 + 82-3"
                                         << "821.161.1-31";
        QTest::newRow("neither") << ""
                                 << " "
                                 << "";
    }
    void shelfMark()
    {
        QFETCH(QString, bbk);
        QFETCH(QString, udc);
        QFETCH(QString, index);
        // Both parts are compared, so the author mark has to be kept even in the row where the
        // index comes out empty.
        QCOMPARE(ShelfMarkOf(bbk, udc, QStringLiteral("П92")), (ShelfMark{index, QStringLiteral("П92")}));
    }

    // A scanner types as a keyboard does, so under the Russian layout a Latin letter arrives as
    // the Cyrillic one on the same key. The mapping goes back key by key and keeps the case.
    void scannedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("meant");
        QTest::newRow("digits unchanged") << "000123"
                                          << "000123";
        QTest::newRow("ISBN check digit Ч") << "590125212Ч"
                                            << "590125212X";
        QTest::newRow("ISBN check digit ч") << "590125212ч"
                                            << "590125212x";
        QTest::newRow("letters and case") << "ДШИ-0042"
                                          << "LIB-0042";
        QTest::newRow("the whole top row") << "йцукенгшщзхъ"
                                           << "qwertyuiop[]";
        QTest::newRow("shifted punctuation keys") << "ХЪЖЭБЮЁ"
                                                  << "{}:\"<>~";
        QTest::newRow("Latin typed as Latin") << "AB-12x"
                                              << "AB-12x";
    }
    void scannedText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, meant);
        QCOMPARE(ScannedText(typed), meant);
    }

    // An empty fault marks a description that has to be read; otherwise the text must occur in the
    // fault reported.
    void sheetDescription_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fault");
        QTest::newRow("read")
            << "Школьные 70x37; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37"
            << "";
        // Commas serve as decimal points because semicolons part the fields. The sheet fits: 4.7 +
        // 4 × 40.6 + 38.1 = 205.2 mm across and 10.7 + 12 × 21.2 + 21.2 = 286.3 mm down.
        QTest::newRow("decimal comma")
            << "Мелкие; page 210 297; label 38,1 21,2; grid 5 13; origin 4,7 10,7; pitch 40,6 21,2"
            << "";
        QTest::newRow("part missing") << "Лист; page 210 297; label 70 37; grid 3 8; origin 0 0"
                                      << "pitch";
        // Nine rows of 37 mm need 333 mm, more than the page's 297.
        QTest::newRow("off the page") << "Лист; page 210 297; label 70 37; grid 3 9; origin 0 0; pitch 70 37"
                                      << "за край";
        QTest::newRow("fractional grid")
            << "Лист; page 210 297; label 70 37; grid 3,5 8; origin 0 0; pitch 70 37"
            << "целые";
        // Other parts are missing here too, but the fault has to name the word that wasn't
        // understood.
        QTest::newRow("unknown part") << "Лист; paper 210 297"
                                      << "paper";
    }
    void sheetDescription()
    {
        QFETCH(QString, text);
        QFETCH(QString, fault);
        // Faults come back as text in the reading and not as an exception, so the sheet is looked
        // at only after the fault proves empty.
        const SheetReading reading = ReadSheetDescription(text);
        if (!fault.isEmpty()) {
            QVERIFY2(reading.fault.contains(fault), qPrintable(reading.fault));
            return;
        }
        QVERIFY2(reading.fault.isEmpty(), qPrintable(reading.fault));
        const std::vector<QRectF> cells = reading.sheet.Cells();
        const LabelGrid &grid = reading.sheet.grids.front();
        // The count is checked before any cell is indexed, since a failed QCOMPARE leaves the
        // test. Both readable rows have at least two columns and two rows, so the cells used below
        // exist.
        QCOMPARE(qsizetype(cells.size()), qsizetype(grid.columns * grid.rows));
        // Filled by rows: the second label is right of the first, the first of row two below it.
        QCOMPARE(cells[1].topLeft(), cells[0].topLeft() + QPointF(grid.pitch.x(), 0));
        // With rows filled first, index "columns" is the first label of the second row: cells[3]
        // on the 3 by 8 sheet.
        QCOMPARE(cells[size_t(grid.columns)].topLeft(), cells[0].topLeft() + QPointF(0, grid.pitch.y()));
    }
};

QTEST_APPLESS_MAIN(TestShelfMarks)
#include "tst_shelfmarks.moc"
