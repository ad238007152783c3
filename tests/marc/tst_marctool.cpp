// import-marc, export-marc and fetch as a librarian runs them: exit codes, the texts in English
// and Russian by the locale, and the barcode scanner's ISBN file end to end.

#include "tests/support/TestCatalogue.h"
#include "tests/support/ToolRun.h"

#include <QFile>
#include <QtTest>

namespace {

ToolRun runTool(const QStringList &arguments, const QString &locale = QStringLiteral("C.UTF-8"))
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments, {{"LC_ALL", locale}});
}

QString data(const QString &name)
{
    return QStringLiteral(TEST_DATA_DIR "/") + name;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class MarcToolTest : public QObject {
    Q_OBJECT
private slots:
    void exitCodesAndMessages_data();
    void exitCodesAndMessages();
    void importListsWhatWasCutAndLeftOut();
    void exportThenImport();
    void scannerFileEndToEnd();
    void fetchFailuresInRussian();
};

void MarcToolTest::exitCodesAndMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const QString db = QStringLiteral("%DB%");
    QTest::newRow("broken file, Russian")
        << QStringList{"import-marc", db, data("mrrc_e005_truncated_record.bin")} << "ru_RU.UTF-8" << 1
        << "запись 1 (байт 0): файл кончается внутри записи: в ней объявлено байтов: 150, осталось: 100";
    QTest::newRow("import-marc without a file")
        << QStringList{"import-marc", db} << "C.UTF-8" << 2 << "import-marc: wrong number of arguments";
    QTest::newRow("unknown --format")
        << QStringList{"import-marc", db, data("pymarc_1251.dat"), "--format", "ukmarc"} << "C.UTF-8" << 2
        << "--format takes rusmarc, unimarc or marc21, not \"ukmarc\"";
    QTest::newRow("export as UNIMARC")
        << QStringList{"export-marc", db, "%DIR%/x.mrc", "--format=unimarc"} << "C.UTF-8" << 2
        << "export-marc: --format takes rusmarc or marc21, not \"unimarc\"";
    QTest::newRow("fetch without a server") << QStringList{"fetch", db, "--isbn", "9785170545377"}
                                            << "C.UTF-8" << 2 << "fetch: give at least one --server";
    QTest::newRow("fetch with a bad target")
        << QStringList{"fetch", db, "--server", "localhost", "--isbn", "1"} << "ru_RU.UTF-8" << 2
        << "--server localhost: укажите сервер Z39.50";
    QTest::newRow("fetch with both ISBN forms")
        << QStringList{"fetch", db, "--server", "h:1/d", "--isbn", "1", "--isbn-file", "f"} << "C.UTF-8" << 2
        << "fetch: give --isbn ISBN... or --isbn-file FILE";
    QTest::newRow("fetch with a bad timeout")
        << QStringList{"fetch", db, "--server", "h:1/d", "--isbn", "1", "--timeout", "0"} << "C.UTF-8" << 2
        << "--timeout takes whole seconds from 1 to 600, not \"0\"";
}

void MarcToolTest::exitCodesAndMessages()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, locale);
    QFETCH(int, code);
    QFETCH(QString, text);
    TestCatalogue files;
    files.Create();
    arguments.replaceInStrings(QStringLiteral("%DB%"), files.DatabasePath());
    arguments.replaceInStrings(QStringLiteral("%DIR%"), files.Directory());
    const ToolRun run = runTool(arguments, locale);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(text), qPrintable(run.err));
    QVERIFY(files.Rows().empty());
}

void MarcToolTest::importListsWhatWasCutAndLeftOut()
{
    TestCatalogue files;
    files.Create({{"", "", "", "Есть", "", "", "", "5930933421"}});
    const ToolRun run = runTool(
        {"import-marc", files.DatabasePath(), data("pymarc_1251.dat"), data("marcrecord_rusmarc_1.iso")});
    QCOMPARE(run.code, 0);
    QCOMPARE(
        run.out,
        QStringLiteral("Imported 6 records into %1 (1 already there, left out)\n").arg(files.DatabasePath()));
    QVERIFY2(run.err.contains(data("pymarc_1251.dat") +
                              ": record 1 (byte 0): ISBN 5930933421 is already in the "
                              "catalogue; record left out"),
             qPrintable(run.err));
    QVERIFY(run.err.contains(data("marcrecord_rusmarc_1.iso") +
                             ": record 1 (byte 0): Объем \"111 с. : ил.\" cut to "
                             "\"111 с.\""));
    const ToolRun skipped =
        runTool({"import-marc", files.DatabasePath(), data("pymarc_bad_records.mrc"), "--skip-bad-records"});
    QCOMPARE(skipped.code, 0);
    QVERIFY(skipped.err.startsWith("Skipped 6 records that cannot be read or stored:\n"));
}

void MarcToolTest::exportThenImport()
{
    TestCatalogue source;
    source.Create({{"821", "84", "Пушкин А. С.", "Евгений Онегин : роман в стихах", "Азбука", "2015",
                    "224 с.", "978-5-8313-3517-0"}});
    const QString path = source.Directory() + "/out.xml";
    const ToolRun exported =
        runTool({"export-marc", source.DatabasePath(), path, "--format", "marc21", "--xml"});
    QCOMPARE(exported.code, 0);
    QCOMPARE(exported.out, QStringLiteral("Exported 1 records to %1\n").arg(path));
    TestCatalogue target;
    target.Create();
    QCOMPARE(runTool({"import-marc", target.DatabasePath(), path}).code, 0);
    QCOMPARE(target.Rows(), source.Rows());
}

// What a barcode scanner typed, against a closed port: every line gets its answer and the run
// says work is left (exit code 1).
void MarcToolTest::scannerFileEndToEnd()
{
    TestCatalogue files;
    files.Create({{"", "", "", "Есть", "", "", "", "978-5-93093-342-0"}});
    const QString list = files.Directory() + "/scanned.txt";
    writeFile(list, "5930933421\r\n978-5-17-054537-8\r\n\r\nне штрихкод\r\n9785170545377\r\n");
    const ToolRun run = runTool(
        {"fetch", files.DatabasePath(), "--server", "127.0.0.1:1/db", "--isbn-file", list, "--timeout", "1"});
    QCOMPARE(run.code, 1);
    QVERIFY2(
        run.err.contains("line 2: ISBN 978-5-17-054537-8 has a wrong check digit (it should be 7); skipped"),
        qPrintable(run.err));
    QVERIFY(run.err.contains("line 4: \"не штрихкод\" is not an ISBN; skipped"));
    QVERIFY2(
        run.out.startsWith("9785930933420: already in the catalogue\n9785170545377: failed: 127.0.0.1:1/db: "
                           "could not connect to the server"),
        qPrintable(run.out));
    QVERIFY2(run.err.contains("127.0.0.1:1/db failed 1 time(s), the last: could not connect to the server"),
             qPrintable(run.err));
    QVERIFY(run.out.endsWith(
        QStringLiteral("Fetched 0 records into %1: 1 already there, 0 not found, 1 failed, 2 not "
                       "ISBNs\n")
            .arg(files.DatabasePath())));
    QCOMPARE(files.Rows().size(), size_t(1));
}

// YAZ's own words inside a Russian line are given in Russian too.
void MarcToolTest::fetchFailuresInRussian()
{
    TestCatalogue files;
    files.Create();
    const ToolRun run = RunProgram(QStringLiteral(TOOL_PATH),
                                   {"fetch", files.DatabasePath(), "--server", "127.0.0.1:1/db", "--isbn",
                                    "9785170545377", "--timeout", "1"},
                                   kRussianLocale);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.out.startsWith("9785170545377: сбой: 127.0.0.1:1/db: не удалось подключиться"),
             qPrintable(run.out));
    QVERIFY(!run.out.contains("Connect failed"));
}

QTEST_APPLESS_MAIN(MarcToolTest)
#include "tst_marctool.moc"
