// Importing CSV files into a catalogue: encodings, separators, quoting, column mappings, the
// all-or-nothing transaction and the listing of rows left out, over real catalogue files.

#include "catalogue/Messages.h"
#include "catalogue/exchange/CsvImport.h"
#include "platform/failure/Exception.h"
#include "tests/support/TestCatalogue.h"

#include <QFile>
#include <QtTest>

namespace {

const QString kNull = QStringLiteral("<null>");

BookRow book(const QString &udk, const QString &author, const QString &title)
{
    return {udk, kNull, author, title, kNull, kNull, kNull, kNull};
}

QByteArray cp1251(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x80)
            bytes += char(u);
        else if (u >= 0x410 && u <= 0x44F)
            bytes += char(0xC0 + (u - 0x410));
        else if (u == 0x401)
            bytes += char(0xA8);
        else if (u == 0x451)
            bytes += char(0xB8);
        else
            qFatal("no Windows-1251 byte for U+%04X in this helper", u);
    }
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<BookRow>)

class CsvImportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguage(Language::English); }
    void importsEveryRow_data();
    void importsEveryRow();
    void refusesAndStoresNothing_data();
    void refusesAndStoresNothing();
    void refusalOfTheDatabaseNamesTheLine();
    void skipBadRowsListsEachRowLeftOut();
    void goodbooksSliceWithMapping();
    void goodbooksSliceCutToFit();
    void rulesOfTheMarcImport_data();
    void rulesOfTheMarcImport();
    void progressReachesTheEnd();
    void foreignCatalogueIsRefused_data();
    void foreignCatalogueIsRefused();
};

void CsvImportTest::importsEveryRow_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("mapping");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<std::vector<BookRow>>("rows");

    const std::vector<BookRow> two = {book("821", "Толстой Л. Н.", "Война и мир"),
                                      book("94", "Пушкин", "Ёлка")};
    const QString plain =
        QStringLiteral("УДК,Автор,Название\n821,Толстой Л. Н.,Война и мир\n94,Пушкин,Ёлка\n");
    QTest::newRow("UTF-8") << plain.toUtf8() << QStringList() << QString() << two;
    QTest::newRow("UTF-8 with a byte-order mark")
        << "\xEF\xBB\xBF" + plain.toUtf8() << QStringList() << QString() << two;
    QTest::newRow("Windows-1251, detected") << cp1251(plain) << QStringList() << QString() << two;
    QTest::newRow("Windows-1251, named") << cp1251(plain) << QStringList() << "windows-1251" << two;
    QTest::newRow("semicolons and CRLF")
        << QStringLiteral("УДК;Автор;Название\r\n821;Толстой Л. Н.;Война и мир\r\n94;Пушкин;Ёлка\r\n")
               .toUtf8()
        << QStringList() << QString() << two;
    QTest::newRow("blank lines and no final line end")
        << QStringLiteral("УДК,Автор,Название\n\n821,Толстой Л. Н.,Война и мир\n\n94,Пушкин,Ёлка").toUtf8()
        << QStringList() << QString() << two;
    QTest::newRow("header names in another case and order")
        << QStringLiteral("название, автор ,удк\nВойна и мир,Толстой Л. Н.,821\nЁлка,Пушкин,94\n").toUtf8()
        << QStringList() << QString() << two;
    QTest::newRow("quoted fields: separators, doubled quotes, line breaks")
        << QStringLiteral("УДК,Автор,Название\n\"8,21\",\"Толстой \"\"Л\"\"\",\"Война\nи "
                          "мир\"\n94,Пушкин,\"Ёлка\r\n\"\n")
               .toUtf8()
        << QStringList() << QString()
        << std::vector<BookRow>{book("8,21", "Толстой \"Л\"", "Война\nи мир"),
                                book("94", "Пушкин", "Ёлка\r\n")};
    QTest::newRow("mapping; other columns ignored")
        << QStringLiteral("id,title,authors,rating\n1,Война и мир,Толстой Л. Н.,4.5\n2,Ёлка,Пушкин,3\n")
               .toUtf8()
        << QStringList{"Название=title", "Автор=AUTHORS", "УДК=id"} << QString()
        << std::vector<BookRow>{book("1", "Толстой Л. Н.", "Война и мир"), book("2", "Пушкин", "Ёлка")};
    QTest::newRow("values exactly as long as their columns")
        << QStringLiteral("Год,Объем,УДК\n12345,123456,%1\n").arg(QString(20, u'ж')).toUtf8() << QStringList()
        << QString()
        << std::vector<BookRow>{{QString(20, u'ж'), kNull, kNull, kNull, kNull, "12345", "123456", kNull}};
    // As macOS and some web pages write ё and й: stored composed, and measured so.
    QTest::newRow("decomposed letters stored composed")
        << QString::fromUtf16(u"Автор,Название\nФе\u0308доров,%1\n")
               .arg(QString(49, u'и') + QString::fromUtf16(u"и\u0306"))
               .toUtf8()
        << QStringList() << QString()
        << std::vector<BookRow>{
               book(kNull, QStringLiteral("Фёдоров"), QString(49, u'и') + QStringLiteral("й"))};
    QTest::newRow("a character outside the BMP counts once")
        << QStringLiteral("Год\n1234\U0001F4DA\n").toUtf8() << QStringList() << QString()
        << std::vector<BookRow>{
               {kNull, kNull, kNull, kNull, kNull, QStringLiteral("1234\U0001F4DA"), kNull, kNull}};
}

void CsvImportTest::importsEveryRow()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, mapping);
    QFETCH(QString, encoding);
    QFETCH(std::vector<BookRow>, rows);
    TestCatalogue files;
    files.Create({{"1", "", "Старая запись", "", "", "", "", ""}});
    ImportOptions options;
    options.mapping = mapping;
    options.encoding = encoding;
    const ImportResult result = ImportCsv(files.DatabasePath(), csv, options);
    QCOMPARE(result.imported, int(rows.size()));
    QVERIFY(result.skipped.empty());
    std::vector<BookRow> expected = {book("1", "Старая запись", kNull)};
    expected.insert(expected.end(), rows.begin(), rows.end());
    QCOMPARE(files.Rows(), expected);
}

void CsvImportTest::refusesAndStoresNothing_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("mapping");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("failure");

    const QByteArray head = QStringLiteral("УДК,Автор,Название\n821,Толстой,Война и мир\n").toUtf8();
    QTest::newRow("a value too long in the middle")
        << head + QStringLiteral("94,%1,Ёлка\n1,Гоголь,Нос\n").arg(QString(31, u'я')).toUtf8()
        << QStringList() << QString() << "line 3: the value of Автор is longer than 30 characters";
    QTest::newRow("too few fields") << head + "94,Пушкин\n"
                                    << QStringList() << QString()
                                    << "line 3: 2 fields where the header has 3";
    QTest::newRow("too many fields, after a quoted line break")
        << head + "\"9\n4\",Пушкин,Ёлка\n5,a,b,c\n"
        << QStringList() << QString() << "line 5: 4 fields where the header has 3";
    QTest::newRow("a quote left open")
        << head + "94,\"Пушкин,Ёлка\n"
        << QStringList() << QString() << "line 3: a quoted field is not closed";
    QTest::newRow("a header column the catalogue lacks")
        << QByteArray("УДК,title\n1,2\n") << QStringList() << QString()
        << "line 1: \"title\" is not a column of the catalogue (name the columns with --map)";
    QTest::newRow("a header column twice") << QByteArray("Автор,автор\n1,2\n") << QStringList() << QString()
                                           << "line 1: the column \"автор\" appears twice";
    QTest::newRow("mapping from a column the header lacks")
        << QByteArray("title,authors\n1,2\n") << QStringList{"Название=title", "Автор=writer"} << QString()
        << "line 1: the header has no column \"writer\"";
    QTest::newRow("mapping to a column the catalogue lacks")
        << QByteArray("title\n1\n") << QStringList{"Заглавие=title"} << QString()
        << "--map Заглавие=title: \"Заглавие\" is not a column of the catalogue";
    QTest::newRow("mapping one column twice") << QByteArray("a,b\n1,2\n") << QStringList{"Автор=a", "автор=b"}
                                              << QString() << "--map: the column Автор is filled twice";
    QTest::newRow("an empty file") << QByteArray() << QStringList() << QString()
                                   << "the CSV file is empty: a header row is needed";
    QTest::newRow("Windows-1251 bytes read as UTF-8") << cp1251("Автор\nЁлка\n") << QStringList() << "utf-8"
                                                      << "the file is not valid UTF-8 text";
    QTest::newRow("an encoding iconv does not know")
        << QByteArray("Автор\n1\n") << QStringList() << "no-such-code"
        << "unknown encoding \"no-such-code\"";
    QTest::newRow("bytes that are no text in the named encoding")
        << QByteArray("Автор\nok\n\x98\n") << QStringList() << "CP1251"
        << "line 3: the bytes are not valid CP1251 text";
}

void CsvImportTest::refusesAndStoresNothing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, mapping);
    QFETCH(QString, encoding);
    QFETCH(QString, failure);
    TestCatalogue files;
    files.Create({{"1", "", "Старая запись", "", "", "", "", ""}});
    const QByteArray before = FileBytes(files.DatabasePath());
    ImportOptions options;
    options.mapping = mapping;
    options.encoding = encoding;
    QCOMPARE(FailureOf([&] { ImportCsv(files.DatabasePath(), csv, options); }), failure);
    QCOMPARE(files.Rows(), (std::vector<BookRow>{book("1", "Старая запись", kNull)}));
    QCOMPARE(FileBytes(files.DatabasePath()), before);
}

// A catalogue whose column is narrower than the program's field: the size check passes and
// the database's own rule refuses.
void CsvImportTest::refusalOfTheDatabaseNamesTheLine()
{
    TestCatalogue files;
    files.Create();
    files.Execute(
        QStringLiteral("DROP TABLE Main; CREATE TABLE Main (Key INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "\"УДК\" VARCHAR(3) CHECK(length(\"УДК\") <= 3), \"ББК\" VARCHAR(20), "
                       "\"Автор\" VARCHAR(30), \"Название\" VARCHAR(50), \"Издательство\" VARCHAR(20), "
                       "\"Год\" VARCHAR(5), \"Объем\" VARCHAR(6), \"ISBN\" VARCHAR(20))"));
    const QByteArray csv("УДК\n821\n94.1\n5\n");
    const QString failure = FailureOf([&] { ImportCsv(files.DatabasePath(), csv); });
    QVERIFY2(failure.startsWith("line 3: CHECK constraint failed"), qPrintable(failure));
    QVERIFY(files.Rows().empty());

    ImportOptions skip;
    skip.skipBadRows = true;
    const ImportResult result = ImportCsv(files.DatabasePath(), csv, skip);
    QCOMPARE(result.imported, 2);
    QCOMPARE(result.skipped.size(), size_t(1));
    QCOMPARE(result.skipped[0].where, "line 3");
    QVERIFY(result.skipped[0].reason.startsWith("CHECK constraint failed"));
    QCOMPARE(files.Rows().size(), size_t(2));
}

void CsvImportTest::skipBadRowsListsEachRowLeftOut()
{
    TestCatalogue files;
    files.Create();
    const QByteArray csv =
        QStringLiteral("Автор,Год\nТолстой,1869\n\"Пушкин\nА. С.\",183333\nГоголь\nЧехов,1890\n").toUtf8();
    ImportOptions options;
    options.skipBadRows = true;
    const ImportResult result = ImportCsv(files.DatabasePath(), csv, options);
    QCOMPARE(result.imported, 2);
    QCOMPARE(result.skipped.size(), size_t(2));
    QCOMPARE(result.skipped[0].where, "line 3");
    QCOMPARE(result.skipped[0].reason, "the value of Год is longer than 5 characters");
    QCOMPARE(result.skipped[1].where, "line 5");
    QCOMPARE(result.skipped[1].reason, "1 fields where the header has 2");
    const std::vector<BookRow> rows = files.Rows();
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0][2], "Толстой");
    QCOMPARE(rows[1][2], "Чехов");
}

// The first 200 records of a public book list: titles and author lists run past the
// catalogue's columns (50 and 30 characters); which lines do was counted from the file itself.
void CsvImportTest::goodbooksSliceWithMapping()
{
    TestCatalogue files;
    files.Create();
    const QByteArray csv = FileBytes(QStringLiteral(TEST_DATA_DIR "/goodbooks-slice.csv"));
    ImportOptions options;
    options.mapping = QStringList{"Название=title", "Автор=authors", "ISBN=isbn"};
    const QString failure = FailureOf([&] { ImportCsv(files.DatabasePath(), csv, options); });
    QCOMPARE(failure, "line 3: the value of Название is longer than 50 characters");
    QVERIFY(files.Rows().empty());

    options.skipBadRows = true;
    const ImportResult result = ImportCsv(files.DatabasePath(), csv, options);
    QCOMPARE(result.imported, 150);
    QCOMPARE(result.skipped.size(), size_t(50));
    QStringList firstSkipped;
    for (size_t i = 0; i < 5; ++i)
        firstSkipped.append(result.skipped[i].where + ": " + result.skipped[i].reason);
    QCOMPARE(firstSkipped, (QStringList{"line 3: the value of Название is longer than 50 characters",
                                        "line 14: the value of Автор is longer than 30 characters",
                                        "line 16: the value of Автор is longer than 30 characters",
                                        "line 19: the value of Автор is longer than 30 characters",
                                        "line 20: the value of Название is longer than 50 characters"}));
    const std::vector<BookRow> rows = files.Rows();
    QCOMPARE(rows.size(), size_t(150));
    QCOMPARE(rows[0], (BookRow{kNull, kNull, "Suzanne Collins", "The Hunger Games (The Hunger Games, #1)",
                               kNull, kNull, kNull, "439023483"}));
    QCOMPARE(rows[45][2], "Emily Brontë, Richard J. Dunn");
    QCOMPARE(rows[92][7], kNull);
    QCOMPARE(rows[119][2], "Dr. Seuss, לאה נאור");
}

// The README's own example: with --cut every record of the real file goes in, each value cut
// listed with the line it came from.
void CsvImportTest::goodbooksSliceCutToFit()
{
    TestCatalogue files;
    files.Create();
    ImportOptions options;
    options.mapping = QStringList{"Название=title", "Автор=authors"};
    options.cut = true;
    const ImportResult result = ImportCsv(
        files.DatabasePath(), FileBytes(QStringLiteral(TEST_DATA_DIR "/goodbooks-slice.csv")), options);
    QCOMPARE(result.imported, 200);
    QVERIFY(result.skipped.empty());
    QCOMPARE(result.notes.size(), size_t(52));
    QCOMPARE(result.notes[0].where, "line 3");
    QCOMPARE(result.notes[0].reason,
             "Название \"Harry Potter and the Sorcerer's Stone (Harry Potter, #1)\" cut to "
             "\"Harry Potter and the Sorcerer's Stone\"");
    // No bracket is left open; the whole title is kept in the fuller record.
    QCOMPARE(files.Rows()[1][3], "Harry Potter and the Sorcerer's Stone");
    QCOMPARE(files.DetailsRows({"НазваниеЦеликом"})[0],
             (QStringList{"2", "Harry Potter and the Sorcerer's Stone (Harry Potter, #1)"}));
    QCOMPARE(files.Rows()[12][2], "George Orwell, Erich Fromm");
}

// A second import of the same books leaves them out (ISBN-10 and ISBN-13 are one book), a
// wrong ISBN is stored and listed, a value too long is refused or, with cut, cut at a word;
// a header written with ё names the column Объем.
void CsvImportTest::rulesOfTheMarcImport_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("allowDuplicates");
    QTest::addColumn<QStringList>("authors");
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("failure");
    const QString wrongDigit =
        "line 3: ISBN 978-5-17-099999-5 has a wrong check digit (it should be 6); stored as given";
    const QString malformed = "line 6: ISBN 12-34 is not a 10- or 13-digit ISBN; stored as given";
    QTest::newRow("a value too long stops the import")
        << false << false << QStringList() << 0 << QStringList()
        << "line 4: the value of Название is longer than "
           "50 characters";
    QTest::newRow("cut")
        << true << false << QStringList{"Старый", "Пушкин", "Гоголь", "Чехов", "Лесков"} << 2
        << QStringList{"line 2: ISBN 978-5-17-001234-3 is already in the catalogue; record left out",
                       wrongDigit,
                       "line 4: Название \"Мёртвые души, или Похождения Чичикова, поэма в двух "
                       "томах\" cut to \"Мёртвые души, или Похождения Чичикова, поэма в\"",
                       "line 6: ISBN 12-34 is not a 10- or 13-digit ISBN; stored as given",
                       "line 7: ISBN 9785170999996 is already in the catalogue; record left out"}
        << QString();
    QTest::newRow("cut, duplicates allowed")
        << true << true << QStringList{"Старый", "Толстой", "Пушкин", "Гоголь", "Чехов", "Лесков", "Чехов"}
        << 0
        << QStringList{wrongDigit,
                       "line 4: Название \"Мёртвые души, или Похождения Чичикова, поэма в двух томах\" cut "
                       "to "
                       "\"Мёртвые души, или Похождения Чичикова, поэма в\"",
                       malformed}
        << QString();
}

void CsvImportTest::rulesOfTheMarcImport()
{
    QFETCH(bool, cut);
    QFETCH(bool, allowDuplicates);
    QFETCH(QStringList, authors);
    QFETCH(int, duplicates);
    QFETCH(QStringList, notes);
    QFETCH(QString, failure);
    TestCatalogue files;
    files.Create({{"", "", "Старый", "Война и мир", "", "", "", "5-17-001234-9"}});
    const QByteArray csv =
        QStringLiteral("Автор,Название,Объём,ISBN\n"
                       "Толстой,Война и мир,100 с.,978-5-17-001234-3\n"
                       "Пушкин,Онегин,20 с.,978-5-17-099999-5\n"
                       "Гоголь,\"Мёртвые души, или Похождения Чичикова, поэма в двух томах\",1 с.,\n"
                       "Чехов,Рассказы,,978-5-17-099999-6\n"
                       "Лесков,Левша,,12-34\n"
                       "Чехов,Рассказы,,9785170999996\n")
            .toUtf8();
    ImportOptions options;
    options.cut = cut;
    options.allowDuplicates = allowDuplicates;
    if (!failure.isEmpty()) {
        QCOMPARE(FailureOf([&] { ImportCsv(files.DatabasePath(), csv, options); }), failure);
        QCOMPARE(files.Rows().size(), size_t(1));
        return;
    }
    const ImportResult result = ImportCsv(files.DatabasePath(), csv, options);
    QStringList listed;
    for (const SkippedRow &note : result.notes)
        listed.append(note.where + ": " + note.reason);
    QCOMPARE(listed, notes);
    QCOMPARE(result.duplicates, duplicates);
    QCOMPARE(result.imported, int(authors.size()) - 1);
    QStringList stored;
    for (const BookRow &row : files.Rows())
        stored.append(row[2]);
    QCOMPARE(stored, authors);
    QCOMPARE(files.Rows()[1][6], allowDuplicates ? "100 с." : "20 с.");
}

void CsvImportTest::progressReachesTheEnd()
{
    TestCatalogue files;
    files.Create();
    QByteArray csv("Автор\n");
    for (int i = 0; i < 50; ++i)
        csv += "Автор " + QByteArray::number(i) + "\n";
    ImportOptions options;
    std::vector<std::pair<qint64, qint64>> calls;
    options.progress = [&](qint64 done, qint64 total) { calls.emplace_back(done, total); };
    ImportCsv(files.DatabasePath(), csv, options);
    QCOMPARE(calls.size(), size_t(50));
    for (size_t i = 1; i < calls.size(); ++i)
        QVERIFY(calls[i].first > calls[i - 1].first);
    QCOMPARE(calls.back().first, calls.back().second);
}

void CsvImportTest::foreignCatalogueIsRefused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("failure");
    QTest::newRow("missing") << "missing"
                             << "%1 does not exist";
    QTest::newRow("an Access file")
        << "access"
        << "%1 is a Microsoft Access (Jet) database, not a catalogue; convert it with: "
           "tomariy-catalogue import-mdb NEW.mdb %1";
    QTest::newRow("no column ISBN") << "schema"
                                    << "ADOTable1: Field 'ISBN' not found";
}

void CsvImportTest::foreignCatalogueIsRefused()
{
    QFETCH(QString, setup);
    QFETCH(QString, failure);
    TestCatalogue files;
    if (setup == "access")
        QVERIFY(QFile::copy(TEST_DATA_DIR "/jet4-unicode.mdb", files.DatabasePath()));
    if (setup == "schema") {
        files.Create();
        files.Execute("ALTER TABLE Main DROP COLUMN ISBN");
    }
    const QByteArray before = FileBytes(files.DatabasePath());
    QCOMPARE(FailureOf([&] { ImportCsv(files.DatabasePath(), "Автор\nТолстой\n"); }),
             failure.arg(files.DatabasePath()));
    QCOMPARE(FileBytes(files.DatabasePath()), before);
}

QTEST_GUILESS_MAIN(CsvImportTest)
#include "tst_csvimport.moc"
