// Author marks from the library's author table, through the companion tool as a librarian runs
// it: author-marks over a file, a program folder and a catalogue on a server, and the imports
// that fill an empty mark as they store a book. The table is a small one made up for the tests.

#include "catalogue/CatalogueConfig.h"
#include "catalogue/description/FullerRecordStore.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const QByteArray kTable = "# made up for the tests\n"
                          "Пуш 90\n"
                          "Пушк 91   # Пушкин\n"
                          "Лерм 47\n"
                          "Зощ 17\n";

const std::vector<BookRow> kBooks = {
    {"", "84(2Рос=Рус)1", "Пушкин А. С.", "Евгений Онегин", "", "1978", "", ""},
    {"", "84(2Рос=Рус)1", "Лермонтов М. Ю.", "Герой нашего времени", "", "1980", "", ""},
    {"", "84(2Рос=Рус)6", "Зощенко М. М.", "Рассказы", "", "1985", "", ""},
    {"", "", "Юрьев Ю.", "Нет такой буквы", "", "1990", "", ""},
    {"", "", "", "", "", "2001", "", "5-280-00001-9"},
};

ToolRun runTool(const QStringList &arguments, const LocaleSettings &locale = kEnglishLocale)
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments, locale);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The author marks of Details by key, "<null>" where a record has a row but no mark.
QStringList marks(const TestCatalogue &files)
{
    QStringList found;
    for (const QStringList &row : files.DetailsRows({QStringLiteral("Знак")}))
        found.append(row[0] + u'=' + row[1]);
    return found;
}

} // namespace

class AuthorMarksTest : public QObject {
    Q_OBJECT
private slots:
    void fillsTheEmptyMarks_data();
    void fillsTheEmptyMarks();
    void allComputesEveryMarkAgain();
    void refusals_data();
    void refusals();
    void importFillsTheMark_data();
    void importFillsTheMark();
};

void AuthorMarksTest::fillsTheEmptyMarks_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("file") << "file";
    QTest::newRow("program folder") << "folder";
    QTest::newRow("server") << "server";
}

// Every empty mark is filled, a mark the librarian gave is kept, and the records no mark can be
// computed for (a letter the table lacks, neither author nor title) are listed with exit code 1.
void AuthorMarksTest::fillsTheEmptyMarks()
{
    QFETCH(QString, where);
    const bool onServer = where == u"server";
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestCatalogue::SetOnServer(onServer);
    TestCatalogue files;
    files.Create(kBooks);
    TestCatalogue::SetOnServer(false);
    {
        CatalogueView view(files);
        FullerRecord given;
        given.authorMark = QStringLiteral("Л44");
        FullerRecordStore(view.connection).Write(2, given);
    }
    writeFile(QDir(files.Directory()).filePath(QStringLiteral("authors.txt")), kTable);
    const QByteArray labels = "[labels]\nauthor-table = authors.txt\n";
    files.WriteConfig(onServer ? CatalogueConfigText(files.Server()->Url()) + "\n" + labels : labels);

    const QString catalogue = where == u"file" ? files.DatabasePath() : files.Directory();
    const ToolRun run = runTool({QStringLiteral("author-marks"), catalogue}, kRussianLocale);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.out.contains(QStringLiteral("Авторских знаков записано")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral(": 2; оставлено как было: 1, не удалось вычислить: 2")),
             qPrintable(run.out));
    QVERIFY2(
        run.err.contains(QStringLiteral("Key 4 (Юрьев Ю. «Нет такой буквы»): в таблице авторских знаков нет "
                                        "строки на первую букву «Юрьев»")),
        qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Key 5")) &&
                 run.err.contains(QStringLiteral("нет ни автора, ни заглавия")),
             qPrintable(run.err));
    QCOMPARE(marks(files), (QStringList{"1=П91", "2=Л44", "3=З-17"}));

    // Run again: nothing left to fill.
    const ToolRun again = runTool({QStringLiteral("author-marks"), catalogue});
    QCOMPARE(again.code, 1);
    QVERIFY2(again.out.startsWith(QStringLiteral("Author marks stored in")) &&
                 again.out.contains(QStringLiteral(": 0; 3 kept")),
             qPrintable(again.out));
    QCOMPARE(marks(files), (QStringList{"1=П91", "2=Л44", "3=З-17"}));
}

void AuthorMarksTest::allComputesEveryMarkAgain()
{
    TestCatalogue files;
    files.Create({kBooks[0], kBooks[1]});
    {
        CatalogueView view(files);
        FullerRecord given;
        given.authorMark = QStringLiteral("Л44");
        given.places = QStringLiteral("Москва");
        FullerRecordStore(view.connection).Write(2, given);
    }
    writeFile(QDir(files.Directory()).filePath(QStringLiteral("authors.txt")), kTable);
    files.WriteConfig("[labels]\nauthor-table = authors.txt\n");
    const ToolRun run =
        runTool({QStringLiteral("author-marks"), files.DatabasePath(), QStringLiteral("--all")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(marks(files), (QStringList{"1=П91", "2=Л47"}));
    // The rest of the fuller record stays.
    QCOMPARE(files.DetailsRows({QStringLiteral("Место")})[1][1], QStringLiteral("Москва"));
}

void AuthorMarksTest::refusals_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("said");
    QTest::newRow("no author table") << QByteArray("[labels]\nlibrary = Школа\n") << QByteArray()
                                     << "не названа таблица авторских знаков";
    QTest::newRow("no tomariy.conf") << QByteArray() << QByteArray() << "не названа таблица авторских знаков";
    QTest::newRow("table missing") << QByteArray("[labels]\nauthor-table = nowhere.txt\n") << QByteArray()
                                   << "nowhere.txt";
    QTest::newRow("broken line") << QByteArray("[labels]\nauthor-table = authors.txt\n")
                                 << QByteArray("Пушк 91\nЛерм сорок\n") << "authors.txt, строка 2";
}

// A table that is not there or cannot be read stops the command with its file (and line) named,
// and nothing is stored.
void AuthorMarksTest::refusals()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, table);
    QFETCH(QString, said);
    TestCatalogue files;
    files.Create(kBooks);
    if (!config.isEmpty())
        files.WriteConfig(config);
    if (!table.isEmpty())
        writeFile(QDir(files.Directory()).filePath(QStringLiteral("authors.txt")), table);
    const ToolRun run = runTool({QStringLiteral("author-marks"), files.DatabasePath()}, kRussianLocale);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY(files.DetailsRows().empty());
}

void AuthorMarksTest::importFillsTheMark_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("with the table") << QByteArray("[labels]\nauthor-table = authors.txt\n")
                                    << QStringList{"1=П91", "2=Л47"};
    QTest::newRow("without it nothing changes") << QByteArray() << QStringList{};
}

// import-csv stores each book with the mark computed from its author (and a book of a letter the
// table lacks with none, noted); without a table no fuller record is made.
void AuthorMarksTest::importFillsTheMark()
{
    QFETCH(QByteArray, config);
    QFETCH(QStringList, expected);
    TestCatalogue files;
    files.Create();
    writeFile(QDir(files.Directory()).filePath(QStringLiteral("authors.txt")), kTable);
    if (!config.isEmpty())
        files.WriteConfig(config);
    const QString csv = QDir(files.Directory()).filePath(QStringLiteral("books.csv"));
    writeFile(csv, "Автор,Название\nПушкин А. С.,Евгений Онегин\nЛермонтов М. Ю.,Мцыри\nЮрьев Ю.,Книга\n");
    const ToolRun run = runTool({QStringLiteral("import-csv"), files.DatabasePath(), csv});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(files.Rows().size(), size_t(3));
    QCOMPARE(marks(files), expected);
    QCOMPARE(run.err.contains(QStringLiteral("no entry at or below \"Юрьев\"")), !config.isEmpty());
}

QTEST_GUILESS_MAIN(AuthorMarksTest)
#include "tst_authormarks.moc"
