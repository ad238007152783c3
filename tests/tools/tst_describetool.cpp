// The companion tool's describe, cards and list, run as a librarian runs them, over a catalogue
// file and (where the test server runs) the same catalogue on a PostgreSQL server: what they
// print and write, their refusals with exit codes and texts in both languages.

#include "catalogue/CatalogueConfig.h"
#include "catalogue/description/FullerRecordStore.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QProcess>
#include <QtTest>

namespace {

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2Рос=Рус)1", "Пушкин А. С.", "Евгений Онегин", "Худож. лит.", "1978", "352 с.",
     "5-280-00001-9"},
    {"", "26.8", "", "Реки России", "Наука", "2001", "", ""},
    {"", "84(2Рос=Рус)1", "Абрамов Ф. А.", "Братья и сёстры", "", "1990", "", ""},
};

const QString kOnegin =
    QStringLiteral("Пушкин, А. С. Евгений Онегин : роман в стихах / А. С. Пушкин. – Москва : "
                   "Худож. лит., 1978. – 352 с. – ISBN 5-280-00001-9.");
const QString kRivers = QStringLiteral("Реки России. – [Б. м.] : Наука, 2001.");
const QString kAbramov =
    QStringLiteral("Абрамов, Ф. А. Братья и сёстры / Ф. А. Абрамов. – [Б. м. : б. и.], 1990.");

ToolRun runTool(const QStringList &arguments, const LocaleSettings &locale = kEnglishLocale)
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments, locale);
}

// The catalogue of kBooks with the fuller record of the first, and the argument that names it.
QString makeCatalogue(TestCatalogue &files)
{
    files.Create(kBooks);
    {
        CatalogueView view(files);
        FullerRecord onegin;
        onegin.otherTitle = QStringLiteral("роман в стихах");
        onegin.places = QStringLiteral("Москва");
        onegin.authorMark = QStringLiteral("П91");
        FullerRecordStore(view.connection).Write(1, onegin);
    }
    if (!files.OnServer())
        return files.DatabasePath();
    const TestServerAddress address = TestServerAddress::FromEnvironment();
    return QStringLiteral("postgresql://librarian@127.0.0.1:%1/%2")
        .arg(address.port, files.Server()->Database());
}

QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

int pdfPages(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished();
    static const QRegularExpression pages(QStringLiteral("Pages: +(\\d+)"));
    return pages.match(QString::fromUtf8(process.readAllStandardOutput())).captured(1).toInt();
}

} // namespace

class DescribeToolTest : public QObject {
    Q_OBJECT
private slots:
    void describePrintsOneDescriptionALine_data();
    void describePrintsOneDescriptionALine();
    void describeByKeysInTheOrderGiven();
    void plantedLinkIsRefused_data();
    void plantedLinkIsRefused();
    void refusals_data();
    void refusals();
    void cardsToPdf_data();
    void cardsToPdf();
    void listToEachFormat_data();
    void listToEachFormat();
    void serverInitAddsDetailsToAnOlderCatalogue();
};

void DescribeToolTest::describePrintsOneDescriptionALine_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void DescribeToolTest::describePrintsOneDescriptionALine()
{
    QFETCH(bool, onServer);
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestCatalogue::SetOnServer(onServer);
    TestCatalogue files;
    const QString catalogue = makeCatalogue(files);
    TestCatalogue::SetOnServer(false);
    const ToolRun run = runTool({QStringLiteral("describe"), catalogue});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.out, kOnegin + u'\n' + kRivers + u'\n' + kAbramov + u'\n');
}

void DescribeToolTest::describeByKeysInTheOrderGiven()
{
    TestCatalogue files;
    const QString catalogue = makeCatalogue(files);
    const ToolRun run = runTool({"describe", catalogue, "--key", "3", "--key=1"});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.out, kAbramov + u'\n' + kOnegin + u'\n');
}

void DescribeToolTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("no such key") << QStringList{"describe", "CAT", "--key", "9"} << 1
                                 << "no record with the key 9 in the catalogue"
                                 << "в каталоге нет записи с ключом 9";
    QTest::newRow("key not a number")
        << QStringList{"describe", "CAT", "--key", "first"} << 2 << "--key takes the key of a record"
        << "--key принимает ключ записи";
    QTest::newRow("both selections") << QStringList{"cards", "CAT",         "OUT.pdf", "--key",
                                                    "1",     "--since-key", "2"}
                                     << 2 << "cards: give --key or --since-key, not both"
                                     << "cards: укажите --key или --since-key, но не оба";
    QTest::newRow("list format") << QStringList{"list", "CAT", "OUT.docx"} << 2
                                 << "must end in .pdf, .odt or .txt"
                                 << "должно оканчиваться на .pdf, .odt или .txt";
    QTest::newRow("group") << QStringList{"list", "CAT", "OUT.txt", "--group", "udc"} << 2
                           << "--group takes bbk, not \"udc\""
                           << "--group принимает bbk, а не «udc»";
    QTest::newRow("nothing chosen") << QStringList{"cards", "CAT", "OUT.pdf", "--since-key", "100"} << 1
                                    << "no records chosen"
                                    << "не выбрано ни одной записи";
    QTest::newRow("file there") << QStringList{"list", "CAT", "CAT", "--title", "x"} << 2
                                << "must end in .pdf"
                                << "должно оканчиваться";
    QTest::newRow("missing catalogue") << QStringList{"cards", "MISSING", "OUT.pdf"} << 1 << "none.mdb"
                                       << "none.mdb";
}

// Every refusal writes nothing and says why, in the librarian's language.
void DescribeToolTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    TestCatalogue files;
    const QString catalogue = makeCatalogue(files);
    const QString out = QDir(files.Directory()).filePath(QStringLiteral("out"));
    for (QString &word : arguments) {
        word.replace(QLatin1String("MISSING"), QDir(files.Directory()).filePath(QStringLiteral("none.mdb")));
        word.replace(QLatin1String("CAT"), catalogue).replace(QLatin1String("OUT"), out);
    }
    for (const auto &[locale, text] :
         {std::pair{kEnglishLocale, english}, std::pair{kRussianLocale, russian}}) {
        const ToolRun run = runTool(arguments, locale);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(text), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
    QCOMPARE(QDir(files.Directory()).entryList({QStringLiteral("out*")}, QDir::Files), QStringList());
}

void DescribeToolTest::cardsToPdf_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("pages");
    QTest::newRow("one a page") << QStringList{} << 3 << 3;
    QTest::newRow("four to a sheet") << QStringList{"--a4"} << 3 << 1;
    QTest::newRow("since a key") << QStringList{"--since-key", "2"} << 2 << 2;
    QTest::newRow("keys") << QStringList{"--key", "1", "--key", "3", "--a4"} << 2 << 1;
}

void DescribeToolTest::cardsToPdf()
{
    QFETCH(QStringList, options);
    QFETCH(int, cards);
    QFETCH(int, pages);
    TestCatalogue files;
    const QString catalogue = makeCatalogue(files);
    const QString pdf = QDir(files.Directory()).filePath(QStringLiteral("cards.pdf"));
    const ToolRun run = runTool(QStringList{"cards", catalogue, pdf} + options);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("Wrote %1 catalogue cards of %1 records to %2 (%3 pages)\n")
                          .arg(cards)
                          .arg(pdf)
                          .arg(pages));
    QCOMPARE(pdfPages(pdf), pages);
    const QString text = pdfText(pdf);
    QCOMPARE(text.contains(QStringLiteral("Пушкин, А. С.")), !options.contains("--since-key"));
    QVERIFY(text.contains(QStringLiteral("П91")) || options.contains("--since-key"));

    // A second run refuses to overwrite the file.
    const ToolRun again = runTool(QStringList{"cards", catalogue, pdf} + options);
    QCOMPARE(again.code, 1);
    QVERIFY2(again.err.contains(pdf), qPrintable(again.err));
}

void DescribeToolTest::listToEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("text") << "list.txt";
    QTest::newRow("pdf") << "list.pdf";
    QTest::newRow("odt") << "list.odt";
}

void DescribeToolTest::listToEachFormat()
{
    QFETCH(QString, name);
    TestCatalogue files;
    const QString catalogue = makeCatalogue(files);
    const QString out = QDir(files.Directory()).filePath(name);
    const ToolRun run =
        runTool({"list", catalogue, out, "--title", "Новые поступления, декабрь 2026", "--group", "bbk"},
                kRussianLocale);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("Записан список литературы из 3 записей в %1\n").arg(out));
    const QString expected = QStringLiteral("Новые поступления, декабрь 2026\n\n26. Науки о Земле\n1. ") +
                             kRivers + QStringLiteral("\n\n84. Художественная литература\n2. ") + kAbramov +
                             QStringLiteral("\n3. ") + kOnegin + u'\n';
    if (name.endsWith(QLatin1String(".txt"))) {
        QCOMPARE(QString::fromUtf8(FileBytes(out)), expected);
    } else if (name.endsWith(QLatin1String(".pdf"))) {
        // The one page carries its number at the foot.
        const QString text = pdfText(out);
        QVERIFY2(text == expected.simplified() + QStringLiteral(" 1"), qPrintable(text));
    } else {
        // An OpenDocument file is a zip whose first entry names its type.
        QVERIFY(FileBytes(out).startsWith("PK"));
        QVERIFY(FileBytes(out).contains("application/vnd.oasis.opendocument.text"));
    }
}

// A link planted at the output path in a shared folder, to another user's file or to a name that
// does not exist yet: cards and list refuse it, naming the path, and neither write through it.
void DescribeToolTest::plantedLinkIsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("cards, link to a file") << "cards"
                                           << "cards.pdf" << true;
    QTest::newRow("cards, dangling link") << "cards"
                                          << "cards.pdf" << false;
    QTest::newRow("list txt, link to a file") << "list"
                                              << "list.txt" << true;
    QTest::newRow("list odt, dangling link") << "list"
                                             << "list.odt" << false;
    QTest::newRow("list pdf, link to a file") << "list"
                                              << "list.pdf" << true;
}

void DescribeToolTest::plantedLinkIsRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(bool, targetExists);
    TestCatalogue files;
    const QString catalogue = makeCatalogue(files);
    const QDir folder(files.Directory());
    const QString target = folder.filePath(QStringLiteral("someone-elses-file"));
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    const QString link = folder.filePath(name);
    QVERIFY(QFile::link(target, link));

    const ToolRun run = runTool({command, catalogue, link}, kRussianLocale);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(link) && run.err.contains(QStringLiteral("символическая ссылка")),
             qPrintable(run.err));
    QVERIFY(QFileInfo(link).isSymLink());
    if (targetExists)
        QCOMPARE(FileBytes(target), QByteArray("kept"));
    else
        QVERIFY(!QFileInfo::exists(target));
}

// A server catalogue made before the fuller record existed: server-init adds Details alone,
// and the librarian can store into it afterwards.
void DescribeToolTest::serverInitAddsDetailsToAnOlderCatalogue()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestServer server(kBooks);
    server.Execute(QStringLiteral("DROP TRIGGER \"Details_delete\" ON \"Main\"; DROP TABLE \"Details\""));
    const ToolRun added = runTool({"server-init", server.AdminUrl()});
    QVERIFY2(added.code == 0, qPrintable(added.err));
    QVERIFY2(added.out.contains(QStringLiteral("added the table Details")), qPrintable(added.out));
    QCOMPARE(server.Rows().size(), kBooks.size());
    const ToolRun again = runTool({"server-init", server.AdminUrl()});
    QCOMPARE(again.code, 1);
    QVERIFY2(again.err.contains(QStringLiteral("already has the table Main")), qPrintable(again.err));

    TestCatalogue files;
    files.WriteConfig(CatalogueConfigText(server.Url()));
    CatalogueView view(files);
    FullerRecord place;
    place.places = QStringLiteral("Москва");
    FullerRecordStore(view.connection).Write(2, place);
    const TestServerAddress address = TestServerAddress::FromEnvironment();
    const ToolRun described = runTool(
        {"describe",
         QStringLiteral("postgresql://librarian@127.0.0.1:%1/%2").arg(address.port, server.Database()),
         "--key", "2"});
    QCOMPARE(described.out, QStringLiteral("Реки России. – Москва : Наука, 2001.\n"));
}

QTEST_GUILESS_MAIN(DescribeToolTest)
#include "tst_describetool.moc"
