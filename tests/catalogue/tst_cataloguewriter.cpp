// The catalogue writer over both of its stores, a file and a server: the transaction that one
// import is, a further one after each commit (fetch stores each book as soon as it reports it),
// what a rollback leaves, and a record refused by a rule of the table that costs only itself.

#include "catalogue/Messages.h"
#include "catalogue/store/CatalogueWriter.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <memory>

namespace {

BookValues authored(const QString &author, const QString &year = {})
{
    BookValues values;
    values[2] = author;
    values[5] = year;
    return values;
}

// One catalogue of either kind, with the writer's name for it and a way to look at its rows.
class Store {
public:
    explicit Store(bool onServer)
    {
        if (onServer) {
            server_ = std::make_unique<TestServer>();
            name_ = server_->Address();
        } else {
            file_.Create();
            name_ = file_.DatabasePath();
        }
    }
    QString Name() const { return name_; }
    QStringList Authors() const
    {
        QStringList authors;
        for (const BookRow &row : server_ ? server_->Rows() : file_.Rows())
            authors.append(row[2]);
        return authors;
    }
    void Execute(const QString &fileSql, const QString &serverSql) const
    {
        if (server_)
            server_->Execute(serverSql);
        else
            file_.Execute(fileSql);
    }

private:
    TestCatalogue file_;
    std::unique_ptr<TestServer> server_;
    QString name_;
};

} // namespace

class CatalogueWriterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguage(Language::English); }
    void everyStore_data();
    void addAfterCommitStartsANewTransaction_data() { everyStore_data(); }
    void addAfterCommitStartsANewTransaction();
    void columnValuesSeeTheOpenTransaction_data() { everyStore_data(); }
    void columnValuesSeeTheOpenTransaction();
    void storedComposedAndHeldToTheSizes_data() { everyStore_data(); }
    void storedComposedAndHeldToTheSizes();
    void refusalByARuleCostsOnlyItsRecord_data() { everyStore_data(); }
    void refusalByARuleCostsOnlyItsRecord();
};

void CatalogueWriterTest::everyStore_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

#define REQUIRE_STORE(onServer)                                                                              \
    QFETCH(bool, onServer);                                                                                  \
    if (onServer && !TestServer::Available())                                                                \
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());

void CatalogueWriterTest::addAfterCommitStartsANewTransaction()
{
    REQUIRE_STORE(onServer);
    Store store(onServer);
    {
        CatalogueWriter writer(store.Name());
        QCOMPARE(writer.Add(authored("Толстой")), QString());
        writer.Commit();
        QCOMPARE(store.Authors(), QStringList{"Толстой"});
        QCOMPARE(writer.Add(authored("Пушкин")), QString());
        writer.Commit();
        QCOMPARE(store.Authors(), (QStringList{"Толстой", "Пушкин"}));
        // Added after the last commit and never committed: gone with the writer.
        QCOMPARE(writer.Add(authored("Гоголь")), QString());
    }
    QCOMPARE(store.Authors(), (QStringList{"Толстой", "Пушкин"}));
}

void CatalogueWriterTest::columnValuesSeeTheOpenTransaction()
{
    REQUIRE_STORE(onServer);
    Store store(onServer);
    {
        CatalogueWriter writer(store.Name());
        writer.Add(authored("Толстой"));
        writer.Commit();
        writer.Add(authored("Пушкин"));
        writer.Add(authored(""));
        QStringList authors = writer.ColumnValues(2);
        authors.sort();
        QCOMPARE(authors, (QStringList{"Пушкин", "Толстой"}));
    }
    QCOMPARE(store.Authors(), QStringList{"Толстой"});
}

// As macOS and some web pages write й: one character once composed, so 50 of them fit the 50 of
// Название; 51 do not, and the record is refused before the database sees it.
void CatalogueWriterTest::storedComposedAndHeldToTheSizes()
{
    REQUIRE_STORE(onServer);
    Store store(onServer);
    const QString decomposed = QString(49, u'и') + QString::fromUtf16(u"и\u0306");
    CatalogueWriter writer(store.Name());
    BookValues fits = authored(QString::fromUtf16(u"Фе\u0308доров"));
    fits[3] = decomposed;
    QCOMPARE(writer.Add(fits), QString());
    BookValues tooLong = fits;
    tooLong[3] += u'и';
    QCOMPARE(writer.Add(tooLong), "the value of Название is longer than 50 characters");
    writer.Commit();
    QCOMPARE(store.Authors(), QStringList{"Фёдоров"});
}

void CatalogueWriterTest::refusalByARuleCostsOnlyItsRecord()
{
    REQUIRE_STORE(onServer);
    Store store(onServer);
    store.Execute("CREATE TRIGGER digits BEFORE INSERT ON Main WHEN NEW.\"Год\" GLOB '*[^0-9]*' "
                  "BEGIN SELECT RAISE(ABORT, 'CHECK constraint failed: year'); END",
                  "ALTER TABLE \"Main\" ADD CONSTRAINT year_digits CHECK (\"Год\" ~ '^[0-9]*$')");
    CatalogueWriter writer(store.Name());
    QCOMPARE(writer.Add(authored("Толстой", "1869")), QString());
    // More records than one run of the server's writer holds under one savepoint.
    for (int i = 0; i < 1500; ++i)
        QCOMPARE(writer.Add(authored(QStringLiteral("Автор %1").arg(i), "1900")), QString());
    const QString refusal = writer.Add(authored("Некто", "19xx"));
    QVERIFY2(
        refusal.contains(onServer ? "violates check constraint \"year_digits\"" : "CHECK constraint failed"),
        qPrintable(refusal));
    QCOMPARE(writer.Add(authored("Пушкин", "1833")), QString());
    // A second refusal in the same run costs only itself too.
    QVERIFY(!writer.Add(authored("Некто", "18xx")).isEmpty());
    writer.Commit();
    const QStringList authors = store.Authors();
    QCOMPARE(authors.size(), 1502);
    QCOMPARE(authors.first(), "Толстой");
    QCOMPARE(authors[1500], "Автор 1499");
    QCOMPARE(authors.last(), "Пушкин");
}

QTEST_GUILESS_MAIN(CatalogueWriterTest)
#include "tst_cataloguewriter.moc"
