// tomariy-catalogue end to end, as a separate process: each command's main path and its
// refusals with their exit codes, the texts in English and Russian by the locale, and the
// progress bar only on a terminal.

#include "tests/support/TestCatalogue.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <sys/stat.h>

namespace {

using Environment = LocaleSettings;
const Environment kEnglish = kEnglishLocale;
const Environment kRussian = kRussianLocale;

ToolRun runTool(const QStringList &arguments, const Environment &locale = kEnglish,
                const QString &directory = {})
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments, locale, directory);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class CatalogueToolTest : public QObject {
    Q_OBJECT
private slots:
    void helpByLocale_data();
    void helpByLocale();
    void commandHelp_data();
    void commandHelp();
    void version();
    void exitCodesAndMessages_data();
    void exitCodesAndMessages();
    void buildsTheSampleCatalogue();
    void importCsvListsSkippedRows();
    void readmeGoodreadsExampleRuns();
    void importMdbConvertsAnAccessTable();
    void exportThenImportKeepsTheRecords();
    void checkReportsProblems();
    void aNameWithEqualsIsAFile();
    void inputFromAPipeIsRefused();
    void progressBarOnlyOnATerminal();
};

void CatalogueToolTest::helpByLocale_data()
{
    QTest::addColumn<Environment>("locale");
    QTest::addColumn<QString>("start");
    QTest::newRow("C") << kEnglish << "Usage: tomariy-catalogue COMMAND";
    QTest::newRow("LC_ALL Russian") << kRussian << "Использование: tomariy-catalogue КОМАНДА";
    QTest::newRow("LANG Russian") << Environment{{"LANG", "ru_RU.UTF-8"}} << "Использование:";
    QTest::newRow("LC_MESSAGES Russian over LANG")
        << Environment{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}} << "Использование:";
    QTest::newRow("LC_ALL over LANG")
        << Environment{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C.UTF-8"}} << "Usage:";
}

void CatalogueToolTest::helpByLocale()
{
    QFETCH(Environment, locale);
    QFETCH(QString, start);
    const ToolRun run = runTool({"--help"}, locale);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.startsWith(start), qPrintable(run.out.left(80)));
    QCOMPARE(run.err, QString());
}

void CatalogueToolTest::commandHelp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Environment>("locale");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("told");
    QTest::newRow("describe") << QStringList{"describe", "--help"} << kEnglish
                              << "tomariy-catalogue describe CATALOGUE [--key N]...\n"
                              << "bibliographic description";
    QTest::newRow("import-csv, Russian, -h after a file")
        << QStringList{"import-csv", "db.mdb", "-h"} << kRussian << "tomariy-catalogue import-csv КАТАЛОГ CSV"
        << "--cut";
    QTest::newRow("a command of the server section")
        << QStringList{"server-init", "--help"} << kEnglish << "tomariy-catalogue server-init SERVER\n"
        << "librarian";
    QTest::newRow("cards") << QStringList{"cards", "--help"} << kEnglish
                           << "tomariy-catalogue cards CATALOGUE"
                           << "--a4";
}

// COMMAND --help tells that command alone, and where the rest is.
void CatalogueToolTest::commandHelp()
{
    QFETCH(QStringList, arguments);
    QFETCH(Environment, locale);
    QFETCH(QString, start);
    QFETCH(QString, told);
    const ToolRun run = runTool(arguments, locale);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.startsWith(start) && run.out.contains(told), qPrintable(run.out));
    QVERIFY2(run.out.endsWith(locale == kEnglish ? "Run \"tomariy-catalogue --help\" for the commands.\n"
                                                 : "Список команд: tomariy-catalogue --help\n"),
             qPrintable(run.out));
    // No other command's entry.
    QVERIFY2(!run.out.contains("  export-marc") && !run.out.contains("\n  check "), qPrintable(run.out));
    QCOMPARE(run.err, QString());
}

void CatalogueToolTest::version()
{
    const ToolRun run = runTool({"--version"});
    QCOMPARE(run.code, 0);
    QVERIFY2(QRegularExpression("^tomariy-catalogue \\d+\\.\\d+(\\.\\d+)?\n$").match(run.out).hasMatch(),
             qPrintable(run.out));
}

void CatalogueToolTest::exitCodesAndMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Environment>("locale");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString csv = QStringLiteral(TEST_DATA_DIR "/goodbooks-slice.csv");
    const QString jet3 = QStringLiteral(TEST_DATA_DIR "/jet3-cp1251.mdb");
    QTest::newRow("nothing") << QStringList() << kEnglish << 2
                             << "Run \"tomariy-catalogue --help\" for the commands.";
    QTest::newRow("unknown command") << QStringList{"convert", "x"} << kEnglish << 2
                                     << "unknown command \"convert\"";
    QTest::newRow("unknown command, Russian")
        << QStringList{"convert"} << kRussian << 2 << "неизвестная команда «convert»";
    QTest::newRow("too many files") << QStringList{"create", "a.mdb", "b.mdb"} << kEnglish << 2
                                    << "create: wrong number of arguments";
    QTest::newRow("an option of another command")
        << QStringList{"create", "a.mdb", "--bom"} << kEnglish << 2 << "create: unknown option --bom";
    QTest::newRow("an option without its value")
        << QStringList{"import-csv", "db.mdb", csv, "--map"} << kEnglish << 2 << "option --map needs a value";
    QTest::newRow("a mapping without =") << QStringList{"import-csv", "db.mdb", csv, "--map", "title"}
                                         << kEnglish << 2 << "--map needs COLUMN=NAME, not \"title\"";
    QTest::newRow("create over a file")
        << QStringList{"create", "db.mdb"} << kEnglish << 1 << "db.mdb already exists";
    QTest::newRow("create over a file, Russian")
        << QStringList{"create", "db.mdb"} << kRussian << 1 << "db.mdb уже существует";
    QTest::newRow("a CSV file that is missing")
        << QStringList{"import-csv", "db.mdb", "none.csv"} << kEnglish << 1 << "none.csv does not exist";
    QTest::newRow("a header the catalogue lacks") << QStringList{"import-csv", "db.mdb", csv} << kEnglish << 1
                                                  << "line 1: \"book_id\" is not a column of the catalogue";
    QTest::newRow("a wrong mapping, Russian")
        << QStringList{"import-csv", "db.mdb", csv, "--map=Название=name"} << kRussian << 1
        << "строка 1: в заголовке нет столбца «name»";
    QTest::newRow("a bad row") << QStringList{"import-csv", "db.mdb", csv, "--map", "Название=title"}
                               << kEnglish << 1
                               << "line 3: the value of Название is longer than 50 characters";
    QTest::newRow("a missing table") << QStringList{"import-mdb", "new.mdb", jet3} << kEnglish << 1
                                     << "has no table \"Main\"; its tables: Table1, Table2, Table3, Table4";
    QTest::newRow("a missing table, Russian")
        << QStringList{"import-mdb", "new.mdb", jet3, "--table", "Книги"} << kRussian << 1
        << "нет таблицы «Книги»; есть таблицы: Table1";
    QTest::newRow("export over a file")
        << QStringList{"export-csv", "db.mdb", "db.mdb"} << kEnglish << 1 << "db.mdb already exists";
    QTest::newRow("check a missing file")
        << QStringList{"check", "none.mdb"} << kEnglish << 1 << "none.mdb does not exist";
    QTest::newRow("check a file that is no catalogue")
        << QStringList{"check", csv} << kEnglish << 1
        << csv + " cannot be read as a catalogue: file is not a database";
    QTest::newRow("describe a file that is no catalogue")
        << QStringList{"describe", csv} << kEnglish << 1
        << csv + " cannot be read as a catalogue: file is not a database";
    QTest::newRow("describe a file that is no catalogue, Russian")
        << QStringList{"describe", csv} << kRussian << 1
        << csv + " не читается как каталог: файл не является базой данных";
    QTest::newRow("export a file that is no catalogue, Russian")
        << QStringList{"export-csv", csv, "out.csv"} << kRussian << 1
        << csv + " не читается как каталог: файл не является базой данных";
    QTest::newRow("cards to a document, Russian")
        << QStringList{"cards", "db.mdb", "cards.odt"} << kRussian << 2
        << "cards: имя файла должно оканчиваться на .pdf, а не «cards.odt»";
    QTest::newRow("the system's text, Russian") << QStringList{"export-csv", "db.mdb", "nowhere/out.csv"}
                                                << kRussian << 1 << "нет такого файла или папки";
    QTest::newRow("create on a server")
        << QStringList{"create", "postgresql://librarian@127.0.0.1:1/catalogue"} << kEnglish << 1
        << "create: postgresql://librarian@127.0.0.1:1/catalogue is a server; a catalogue on a server is "
           "made once by its administrator with tomariy-catalogue server-init SERVER";
    QTest::newRow("create on a server, Russian")
        << QStringList{"create", "--server", "host=127.0.0.1 port=1 dbname=catalogue"} << kRussian << 1
        << "каталог на сервере создаёт один раз его администратор командой tomariy-catalogue server-init";
    QTest::newRow("a password in --server")
        << QStringList{"check", "--server", "host=127.0.0.1 password=secret dbname=catalogue"} << kEnglish
        << 1 << "the connection string holds a password";
    QTest::newRow("a malformed address with a password")
        << QStringList{"check", "postgresql://librarian:S3CRETPW@[::1/catalogue"} << kEnglish << 1
        << "\"postgresql://librarian@[::1/catalogue\"";
    QTest::newRow("a malformed address with a password, Russian")
        << QStringList{"backup", "postgres://librarian:S3CRETPW@[::1/catalogue"} << kRussian << 1
        << "\"postgres://librarian@[::1/catalogue\"";
    QTest::newRow("a malformed --server with a password")
        << QStringList{"export-csv", "--server", "postgresql://librarian:S3CRETPW@[::1/catalogue", "out.csv"}
        << kEnglish << 1 << "postgresql://librarian@[::1/catalogue";
    QTest::newRow("two catalogue servers")
        << QStringList{"check", "--server", "dbname=a", "--server", "dbname=b"} << kEnglish << 2
        << "check: give the catalogue's server once";
    QTest::newRow("CSV from a device") << QStringList{"import-csv", "db.mdb", "/dev/zero"} << kEnglish << 1
                                       << "/dev/zero is not a regular file";
    QTest::newRow("CSV that is a folder")
        << QStringList{"import-csv", "db.mdb", "."} << kEnglish << 1 << ". is not a regular file";
    QTest::newRow("ISBN list from a device, Russian")
        << QStringList{"fetch", "db.mdb", "--server", "127.0.0.1:1/x", "--isbn-file", "/dev/zero"} << kRussian
        << 1 << "/dev/zero не является обычным файлом";
}

void CatalogueToolTest::exitCodesAndMessages()
{
    QFETCH(QStringList, arguments);
    QFETCH(Environment, locale);
    QFETCH(int, code);
    QFETCH(QString, message);
    TestCatalogue files;
    files.Create({{"821", "", "Толстой", "Война и мир", "", "", "", ""}});
    const QByteArray before = FileBytes(files.DatabasePath());
    ToolRun run = runTool(arguments, locale, files.Directory());
    // The drawing helper's Qt Gui warns where the session has no runtime folder (as here).
    run.err.remove(QRegularExpression("^QStandardPaths: XDG_RUNTIME_DIR not set[^\n]*\n"));
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.startsWith("tomariy-catalogue: ") && run.err.contains(message), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QLatin1String("S3CRETPW")), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(FileBytes(files.DatabasePath()), before);
    QCOMPARE(QDir(files.Directory()).entryList(QDir::Files), QStringList{"db.mdb"});
}

// The two command lines the build uses to make the sample catalogue.
void CatalogueToolTest::buildsTheSampleCatalogue()
{
    TestCatalogue files;
    const ToolRun created = runTool({"create", files.DatabasePath()});
    QCOMPARE(created.code, 0);
    QCOMPARE(created.out, "Created " + files.DatabasePath() + "\n");
    const ToolRun imported = runTool({"import-csv", files.DatabasePath(), SAMPLE_CSV});
    QCOMPARE(imported.code, 0);
    const qsizetype records = files.Rows().size();
    QVERIFY(records > 0);
    QCOMPARE(imported.out,
             QStringLiteral("Imported %1 records into %2\n").arg(records).arg(files.DatabasePath()));
    QCOMPARE(imported.err, QString());

    const ToolRun dashes = runTool({"create", "--", "--help.mdb"}, kEnglish, files.Directory());
    QCOMPARE(dashes.code, 0);
    QVERIFY(QFile::exists(QDir(files.Directory()).filePath("--help.mdb")));
}

void CatalogueToolTest::importCsvListsSkippedRows()
{
    TestCatalogue files;
    files.Create();
    const QString csv = QDir(files.Directory()).filePath("books.csv");
    writeFile(csv, QStringLiteral("Автор;Год\nТолстой;1869\nПушкин;183333\nГоголь\n").toUtf8());
    const ToolRun run =
        runTool({"import-csv", "db.mdb", csv, "--skip-bad-rows"}, kRussian, files.Directory());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, "Импортировано записей в db.mdb: 1\n");
    QCOMPARE(run.err, "Пропущено неподходящих строк: 2\n"
                      "  строка 3: значение поля Год длиннее 5 символов\n"
                      "  строка 4: полей: 1, а в заголовке: 2\n");
    QCOMPARE(files.Rows().size(), size_t(1));
}

// The README's command line over the first 200 records of the real goodreads file: every record
// goes in, each value cut listed; a second run adds them again (the file's ISBNs are not mapped).
void CatalogueToolTest::readmeGoodreadsExampleRuns()
{
    TestCatalogue files;
    files.Create();
    const QStringList command = {"import-csv",    "db.mdb",         TEST_DATA_DIR "/goodbooks-slice.csv",
                                 "--map",         "Название=title", "--map",
                                 "Автор=authors", "--cut"};
    const ToolRun run = runTool(command, kEnglish, files.Directory());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, "Imported 200 records into db.mdb\n");
    QVERIFY2(
        run.err.startsWith("Notes (52):\n  line 3: Название \"Harry Potter and the Sorcerer's Stone (Harry "
                           "Potter, #1)\" cut to \"Harry Potter and the Sorcerer's Stone\"\n"),
        qPrintable(run.err));
    QCOMPARE(files.Rows().size(), size_t(200));

    // With the ISBNs mapped, the books with an ISBN are new; the four without one are the
    // books already there (the same author and title). The file's ISBN-10s lost their leading
    // zeros in a spreadsheet and are listed, as stored.
    const ToolRun isbns = runTool(command + QStringList{"--map", "ISBN=isbn"}, kRussian, files.Directory());
    QCOMPARE(isbns.code, 0);
    QVERIFY2(isbns.out.startsWith("Импортировано записей в db.mdb: 196 (уже были в каталоге и пропущены: 4)"),
             qPrintable(isbns.out));
    QVERIFY2(isbns.err.contains(
                 "строка 2: ISBN 439023483 не является 10- или 13-значным ISBN; сохранено как есть"),
             qPrintable(isbns.err));
    const ToolRun again = runTool(command + QStringList{"--map", "ISBN=isbn"}, kEnglish, files.Directory());
    QCOMPARE(again.code, 0);
    // The same file again adds nothing, the ISBNs that are wrong as written included.
    QVERIFY2(again.out.contains("(200 already there, left out)"), qPrintable(again.out));
    QCOMPARE(files.Rows().size(), size_t(200 + 196));
}

void CatalogueToolTest::importMdbConvertsAnAccessTable()
{
    TestCatalogue files;
    const QString access = QStringLiteral(TEST_DATA_DIR "/jet3-cp1251.mdb");
    const QByteArray before = FileBytes(access);
    const ToolRun run = runTool({"import-mdb", "db.mdb", access, "--table", "Table1", "--map", "Автор=A",
                                 "--map", "Название=B", "--encoding", "cp1251"},
                                kEnglish, files.Directory());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, "Imported 2 records into db.mdb\n");
    QCOMPARE(files.Rows()[1][2], "Толстой");
    QCOMPARE(files.Rows()[1][3], "Пушкин А.");
    QCOMPARE(FileBytes(access), before);
}

void CatalogueToolTest::exportThenImportKeepsTheRecords()
{
    TestCatalogue source, target;
    source.Create({{"821", "84", "Толстой, Л. Н.", "Война\nи мир", "", "2003", "", "978-5-699-12014-7"},
                   {"", "", "Пушкин", "\"Онегин\"", "АСТ", "", "20", ""}});
    target.Create();
    const QString csv = QDir(source.Directory()).filePath("out.csv");
    const ToolRun exported = runTool({"export-csv", source.DatabasePath(), csv, "--bom"});
    QCOMPARE(exported.code, 0);
    QCOMPARE(exported.out, "Exported 2 records to " + csv + "\n");
    QVERIFY(FileBytes(csv).startsWith("\xEF\xBB\xBF"));
    QCOMPARE(runTool({"import-csv", target.DatabasePath(), csv}).code, 0);
    QCOMPARE(target.Rows(), source.Rows());
}

// Findings name the record as the librarian knows it, by author and title, never by the key
// the window hides; a record with neither by its place in the order of entry.
void CatalogueToolTest::checkReportsProblems()
{
    TestCatalogue files;
    files.Create({{"821", "", "Толстой", "Война и мир", "", "", "", "978-5-699-12014-7"},
                  {"94", "", "Пушкин А. С.", "Евгений\nОнегин", "", "", "", "978-5-699-12014-8"},
                  {"", "", "", "", "", "", "", "12345"}});
    files.Execute("DELETE FROM Main WHERE Key = 1");
    const ToolRun clean = runTool({"check", "db.mdb"}, kEnglish, files.Directory());
    QCOMPARE(clean.code, 1);
    QCOMPARE(clean.out, "Пушкин А. С., \"Евгений Онегин\": ISBN 978-5-699-12014-8 has a wrong check digit "
                        "(it should be 7)\n"
                        "a record without author and title (number 2 in order of entry): ISBN 12345 is not "
                        "a 10- or 13-digit ISBN\n"
                        "db.mdb: 2 problems found\n");
    files.Execute("UPDATE Main SET ISBN = '978-5-699-12014-7'");
    const ToolRun fixed = runTool({"check", "db.mdb"}, kRussian, files.Directory());
    QCOMPARE(fixed.code, 0);
    QCOMPARE(fixed.out, "db.mdb: проблем не найдено\n");
    // An ISBN-10 whose X was typed in the Russian layout.
    files.Execute("UPDATE Main SET ISBN = '5-7014-0011-Х' WHERE Key = 2");
    const ToolRun cyrillic = runTool({"check", "db.mdb"}, kRussian, files.Directory());
    QCOMPARE(cyrillic.code, 1);
    QVERIFY2(cyrillic.out.startsWith("Пушкин А. С., «Евгений Онегин»: ISBN 5-7014-0011-Х оканчивается "
                                     "кириллической буквой Х вместо латинской X"),
             qPrintable(cyrillic.out));
    files.Execute("UPDATE Main SET ISBN = '978-5-699-12014-7'");
    files.Execute("ALTER TABLE Main DROP COLUMN ISBN");
    const ToolRun schema = runTool({"check", "db.mdb"}, kEnglish, files.Directory());
    QCOMPARE(schema.code, 1);
    QCOMPARE(schema.out, "table: ADOTable1: Field 'ISBN' not found\ndb.mdb: 1 problems found\n");
}

// Only a postgresql:// address or --server names a server: any other name is a file, one with
// "=" in it too.
void CatalogueToolTest::aNameWithEqualsIsAFile()
{
    TestCatalogue files;
    files.Create({{"821", "", "Толстой", "Война и мир", "", "", "", ""}});
    QVERIFY(QFile::copy(files.DatabasePath(), QDir(files.Directory()).filePath("a=b.mdb")));
    const ToolRun checked = runTool({"check", "a=b.mdb"}, kEnglish, files.Directory());
    QCOMPARE(checked.code, 0);
    QCOMPARE(checked.out, "a=b.mdb: no problems found\n");
    const ToolRun made = runTool({"create", "x=y.mdb"}, kEnglish, files.Directory());
    QCOMPARE(made.code, 0);
    QVERIFY(QFile::exists(QDir(files.Directory()).filePath("x=y.mdb")));
    const ToolRun missing = runTool({"check", "host=library dbname=catalogue"}, kEnglish, files.Directory());
    QCOMPARE(missing.code, 1);
    QCOMPARE(missing.err,
             "tomariy-catalogue: host=library dbname=catalogue does not exist; a catalogue on a server "
             "is named by its postgresql:// address or by --server \"host=library dbname=catalogue\"\n");
}

// A pipe nobody writes to would keep the import waiting for ever: it is refused at once.
void CatalogueToolTest::inputFromAPipeIsRefused()
{
    TestCatalogue files;
    files.Create();
    const QString fifo = QDir(files.Directory()).filePath("books.csv");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = QDir(files.Directory()).filePath("scanned.txt");
    QVERIFY(QFile::link(QDir(files.Directory()).filePath("unmounted/scanned.txt"), dangling));
    const ToolRun csv = runTool({"import-csv", "db.mdb", fifo}, kEnglish, files.Directory());
    QCOMPARE(csv.code, 1);
    QCOMPARE(csv.err, "tomariy-catalogue: " + fifo +
                          " is not a regular file (a folder, a pipe, a device or a "
                          "broken link); nothing was read\n");
    const ToolRun isbns = runTool({"fetch", "db.mdb", "--server", "127.0.0.1:1/x", "--isbn-file", fifo},
                                  kEnglish, files.Directory());
    QCOMPARE(isbns.code, 1);
    QVERIFY2(isbns.err.contains(fifo + " is not a regular file"), qPrintable(isbns.err));
    const ToolRun link = runTool({"fetch", "db.mdb", "--server", "127.0.0.1:1/x", "--isbn-file", dangling},
                                 kEnglish, files.Directory());
    QCOMPARE(link.code, 1);
    QVERIFY2(link.err.contains(dangling + " is not a regular file"), qPrintable(link.err));
    QVERIFY(files.Rows().empty());
}

// `script` gives the tool a terminal for its standard streams; a pipe never gets the bar.
void CatalogueToolTest::progressBarOnlyOnATerminal()
{
    TestCatalogue files;
    files.Create();
    const QStringList import = {"import-csv", files.DatabasePath(), TEST_DATA_DIR "/goodbooks-slice.csv",
                                "--map",      "Название=title",     "--skip-bad-rows"};
    const ToolRun piped = runTool(import);
    QCOMPARE(piped.code, 0);
    QVERIFY(!piped.err.contains(u'\r') && !piped.err.contains(u'\x1b'));

    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty())
        QSKIP("no script(1) to give the tool a terminal");
    QStringList quoted;
    for (const QString &argument : QStringList{TOOL_PATH} + import)
        quoted.append("'" + argument + "'");
    files.Execute("DELETE FROM Main");
    QProcess process;
    process.start(script, {"-qec", quoted.join(' '), "/dev/null"});
    QVERIFY(process.waitForFinished(60000));
    const QString terminal = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(terminal.contains("100%") && terminal.contains("\r["), qPrintable(terminal.left(200)));
    QVERIFY(terminal.contains("Imported 172 records"));
}

QTEST_GUILESS_MAIN(CatalogueToolTest)
#include "tst_catalogue_tool.moc"
