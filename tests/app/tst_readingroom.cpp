// A library's reading room on a replica: a primary server and a streaming hot standby started
// for the test, the cataloguers' workstation storing on the primary, and three real programs
// (separate processes of the program binary, offscreen) watching: a librarian's on the primary,
// a reader's that libpq's list of hosts and target_session_attrs put on the standby, and a
// librarian's on the standby, where the server itself refuses writes. Each shows every store
// within two seconds, and the two on the standby say " — только чтение" in their captions.

#include "catalogue/CatalogueConfig.h"
#include "platform/data/Fields.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", ""},
    {"821.161.1", "84(2)", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "20", ""},
    {"94(47)", "63.3", "Ключевский В. О.", "Курс русской истории", "Мысль", "1987", "", ""},
};
constexpr int kWithinMs = 2000;
const QString kReadOnlySuffix = QStringLiteral(" — только чтение");

// One real program in a program folder of its own, its tomariy.conf naming `server`; what its
// window shows is read from the view reports it writes when asked to.
class Program {
public:
    explicit Program(const QString &server)
    {
        const QString binary = dir_.filePath(QStringLiteral("tomariy"));
        if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/tomariy"), binary))
            qFatal("cannot copy the program");
        QFile::setPermissions(binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile conf(dir_.filePath(kCatalogueConfigFile));
        if (!conf.open(QIODevice::WriteOnly) || conf.write(CatalogueConfigText(server)) < 0)
            qFatal("cannot write tomariy.conf");
        conf.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TOMARIY_REPORT_VIEW"), QStringLiteral("1"));
        process_.setProcessEnvironment(environment);
        QObject::connect(&process_, &QProcess::readyReadStandardError, [this] { read(); });
        process_.start(binary, {});
        if (!process_.waitForStarted())
            qFatal("the program did not start");
    }
    ~Program()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

    bool Reported() const { return reports_ > 0; }
    QString Caption() const { return caption_; }
    QStringList Authors() const { return authors_; }
    QString Output() const { return QString::fromUtf8(seen_); }

private:
    void read()
    {
        pending_ += process_.readAllStandardError();
        qsizetype end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending_.left(end));
            seen_ += pending_.left(end + 1);
            pending_.remove(0, end + 1);
            if (line.startsWith(QLatin1String("caption ")))
                reading_ = {line.mid(8), {}};
            else if (line.startsWith(QLatin1String("row ")))
                reading_.second.append(line.mid(4).split(u'\t').value(2));
            else if (line.startsWith(QLatin1String("view "))) {
                caption_ = reading_.first;
                authors_ = reading_.second;
                ++reports_;
            }
        }
    }

    QTemporaryDir dir_;
    QProcess process_;
    QByteArray pending_, seen_;
    QPair<QString, QStringList> reading_;
    QString caption_;
    QStringList authors_;
    int reports_ = 0;
};

void setAuthor(TADOTable &table, const QString &author)
{
    table.FieldByName(QStringLiteral("Автор"))->SetAsString(author);
}

} // namespace

class ReadingRoomTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyProgramSeesTheStores();

private:
    QString primaryDir_, primaryPort_, standbyDir_, standbyPort_;
};

void ReadingRoomTest::initTestCase()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const auto primary = RunServerScript({"start"});
    primaryDir_ = primary.value("TOMARIY_TEST_PG_DIR");
    primaryPort_ = primary.value("TOMARIY_TEST_PG_PORT");
    const auto standby = RunServerScript({"standby", primaryDir_});
    standbyDir_ = standby.value("TOMARIY_TEST_PG_STANDBY_DIR");
    standbyPort_ = standby.value("TOMARIY_TEST_PG_STANDBY_PORT");
    // This test's servers have passwords of their own, which the programs inherit.
    qputenv("PGPASSFILE", QFile::encodeName(primaryDir_ + QStringLiteral("/pgpass")));
}

void ReadingRoomTest::cleanupTestCase()
{
    for (const QString &dir : {standbyDir_, primaryDir_})
        if (!dir.isEmpty())
            RunServerScript({"remove", dir});
}

void ReadingRoomTest::everyProgramSeesTheStores()
{
    TestServer database(kBooks, {primaryDir_, primaryPort_});
    const QString both = QStringLiteral("host=127.0.0.1,127.0.0.1 port=%1,%2 dbname=%3")
                             .arg(primaryPort_, standbyPort_, database.Database());
    // The catalogue reaches the standby through streaming replication.
    QTRY_VERIFY_WITH_TIMEOUT(FailureOf([&] {
                                 PgConnection(both +
                                                  QStringLiteral(" user=reader target_session_attrs=standby"),
                                              PgSessionLimits{})
                                     .Execute(QStringLiteral("SELECT 1 FROM \"MainChanges\""));
                             }) == QStringLiteral("<no failure>"),
                             30000);

    Program librarian(database.Url(QStringLiteral("librarian")));
    Program reader(both + QStringLiteral(" user=reader target_session_attrs=prefer-standby"));
    Program onTheStandby(both + QStringLiteral(" user=librarian target_session_attrs=standby"));
    const QStringList initial{"Толстой Л. Н.", "Пушкин А. С.", "Ключевский В. О."};
    for (Program *program : {&librarian, &reader, &onTheStandby}) {
        QTRY_VERIFY_WITH_TIMEOUT(program->Reported(), 30000);
        QCOMPARE(program->Authors(), initial);
    }
    QVERIFY2(!librarian.Caption().endsWith(kReadOnlySuffix), qPrintable(librarian.Caption()));
    QCOMPARE(reader.Caption(), librarian.Caption() + kReadOnlySuffix);
    QCOMPARE(onTheStandby.Caption(), librarian.Caption() + kReadOnlySuffix);

    // The cataloguers' workstation on the primary.
    TestCatalogue files;
    files.WriteConfig(CatalogueConfigText(database.Url(QStringLiteral("librarian"))));
    CatalogueView cataloguer(files);
    cataloguer.table.Edit();
    setAuthor(cataloguer.table, QStringLiteral("Толстой Лев Николаевич"));
    cataloguer.table.Post();
    cataloguer.table.Append();
    setAuthor(cataloguer.table, QStringLiteral("Чехов А. П."));
    cataloguer.table.Post();
    cataloguer.table.SetRecNo(1);
    cataloguer.table.Delete();
    const QStringList expected{"Толстой Лев Николаевич", "Ключевский В. О.", "Чехов А. П."};
    for (Program *program : {&librarian, &reader, &onTheStandby})
        QTRY_COMPARE_WITH_TIMEOUT(program->Authors(), expected, kWithinMs);
}

QTEST_GUILESS_MAIN(ReadingRoomTest)
#include "tst_readingroom.moc"
