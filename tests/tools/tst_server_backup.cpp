// Backups and restores of a catalogue on a PostgreSQL server, run as the librarian runs them:
// the backup is a checked file of the server's records with their keys, the restore puts a
// backup's records back all or nothing and keeps what it replaced, and the daily backup of a
// program folder follows its tomariy.conf. Runs against the server of scripts/start-postgres.sh.

#include "catalogue/CatalogueConfig.h"
#include "catalogue/description/FullerRecordSchema.h"
#include "platform/data/postgres/PgConnection.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

const std::vector<BookRow> kServerBooks = {
    {"821.161.1", "84(2)", "Толстой Л. Н.", "Война\tи мир", "Эксмо", "2003", "100", ""},
    {"", "", "O'Henry \\ Генри", "Дары\nволхвов", "\"АСТ\"", "", "", "5-17-001"},
    {"", "", "Чехов А. П.", "Вишнёвый сад", "", "", "", ""},
};

const std::vector<BookRow> kFileBooks = {
    {"", "", "Гоголь Н. В.", "Мёртвые души", "", "1842", "", ""},
    {"", "", "Лермонтов М. Ю.", "Герой нашего времени", "", "1840", "", ""},
};

ToolRun runTool(const QStringList &arguments, const QString &directory = {})
{
    return RunProgram(QStringLiteral(TOOL_PATH), arguments, kEnglishLocale, directory);
}

// The server as a URI, the form every command takes as a server.
QString uriOf(const TestServer &server, const QString &role = QStringLiteral("librarian"))
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
        .arg(role, TestServerAddress::FromEnvironment().port, server.Database());
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The keys of the server's records, in order.
QStringList serverKeys(const TestServer &server)
{
    PgConnection c(server.AdminUrl(), PgSessionLimits{});
    const PgResult keys = c.Execute(QStringLiteral("SELECT \"Key\" FROM \"Main\" ORDER BY \"Key\""));
    QStringList result;
    for (int r = 0; r < keys.Rows(); ++r)
        result.append(keys.Text(r, 0));
    return result;
}

// The keys of a catalogue file's records, in order of entry.
QStringList fileKeys(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *select = nullptr;
    QStringList keys;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT Key FROM Main ORDER BY rowid", -1, &select, nullptr) == SQLITE_OK)
        while (sqlite3_step(select) == SQLITE_ROW)
            keys.append(QString::number(sqlite3_column_int64(select, 0)));
    sqlite3_finalize(select);
    sqlite3_close(db);
    return keys;
}

std::vector<BookRow> rowsOfFile(const QString &path)
{
    TestCatalogue copy;
    QFile::copy(path, copy.DatabasePath());
    QFile::setPermissions(copy.DatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    return copy.Rows();
}

// A server whose keys have a gap, as a catalogue in use has: 1, 3 and 4.
std::unique_ptr<TestServer> serverWithAGap()
{
    auto server = std::make_unique<TestServer>(kServerBooks);
    server->Execute(QStringLiteral("DELETE FROM \"Main\" WHERE \"Key\" = 2"));
    server->Insert({{"", "", "Бунин И. А.", "Тёмные аллеи", "", "", "", ""}});
    return server;
}

} // namespace

class ServerBackupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void backupIsACheckedFileWithTheServersKeys();
    void restoreReplacesTheRecordsAndKeepsWhatItReplaced();
    void restoreAsTheAdministratorSetsTheNumbering();
    void backupAndRestoreCarryTheFullerRecord();
    void restoreLeavesNoPartWithoutItsRecord_data();
    void restoreLeavesNoPartWithoutItsRecord();
    void restoreIsAllOrNothing_data();
    void restoreIsAllOrNothing();
    void dailyBackupFollowsTomariyConf();
    void fullDiskNamesTheBackupBeingWritten();
};

void ServerBackupTest::initTestCase()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
}

void ServerBackupTest::backupIsACheckedFileWithTheServersKeys()
{
    const auto server = serverWithAGap();
    TestCatalogue work;
    // Without a folder, backups/ in the current folder.
    const ToolRun run = runTool({QStringLiteral("backup"), uriOf(*server)}, work.Directory());
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QString folder = work.Directory() + QStringLiteral("/backups");
    const QStringList made = filesIn(folder);
    QCOMPARE(made.size(), 1);
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^%1-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.mdb$").arg(server->Database()))
            .match(made[0])
            .hasMatch(),
        qPrintable(made[0]));
    const QString backup = folder + u'/' + made[0];
    QCOMPARE(run.out, QStringLiteral("Backed up %1 to %2\n").arg(uriOf(*server), backup));
    struct stat file {};
    QCOMPARE(::stat(QFile::encodeName(backup).constData(), &file), 0);
    QCOMPARE(file.st_mode & 07777, mode_t(0600));

    const ToolRun check = runTool({QStringLiteral("check"), backup});
    QVERIFY2(check.out.contains(QStringLiteral("no problems found")) ||
                 check.out.contains(QStringLiteral("ISBN 5-17-001")),
             qPrintable(check.out + check.err));
    QVERIFY(!check.out.contains(QStringLiteral("database file:")) &&
            !check.out.contains(QStringLiteral("table:")));
    QCOMPARE(rowsOfFile(backup), server->Rows());
    QCOMPARE(fileKeys(backup), QStringList({"1", "3", "4"}));

    // --folder, and the retention of the file's backups works here as well.
    const QString elsewhere = work.Directory() + QStringLiteral("/копии");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(runTool({QStringLiteral("backup"), uriOf(*server), QStringLiteral("--folder"), elsewhere,
                          QStringLiteral("--keep=2")})
                     .code,
                 0);
    QCOMPARE(filesIn(elsewhere).size(), 2);
}

void ServerBackupTest::restoreReplacesTheRecordsAndKeepsWhatItReplaced()
{
    const auto server = serverWithAGap();
    const std::vector<BookRow> before = server->Rows();
    TestCatalogue files;
    files.Create(kFileBooks);
    // Keys as a backup of a long-used catalogue has them: 5 and 9.
    files.Execute(QStringLiteral("UPDATE Main SET Key = Key * 4 + 1"));
    TestCatalogue work;
    // A percent-encoded address ("%2F" is "/") is named as given.
    const QString address = uriOf(*server) + QStringLiteral("?application_name=restore%2Fdaily");

    const ToolRun run = runTool({QStringLiteral("restore"), files.DatabasePath(), address}, work.Directory());
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(run.out.startsWith(QStringLiteral("Restored the catalogue on ") + address +
                                QStringLiteral(" from ") + files.DatabasePath() +
                                QStringLiteral(": 2 records\n")),
             qPrintable(run.out));
    QCOMPARE(server->Rows(), files.Rows());
    // The librarian may not set keys: the server numbers the records anew, in the backup's
    // order, past every key it gave before, and the librarian is told to restart the programs.
    QVERIFY2(run.err.contains(QStringLiteral("the role librarian may not set the records' keys")),
             qPrintable(run.err));
    const QStringList keys = serverKeys(*server);
    QCOMPARE(keys.size(), 2);
    QVERIFY2(keys[0].toInt() > 4 && keys[1].toInt() == keys[0].toInt() + 1, qPrintable(keys.join(u',')));

    // What was replaced is kept in backups/ of the current folder, keys and all.
    const QStringList kept = filesIn(work.Directory() + QStringLiteral("/backups"));
    QCOMPARE(kept.size(), 1);
    QVERIFY2(kept[0].endsWith(QStringLiteral("-before-restore.mdb")), qPrintable(kept[0]));
    const QString keptPath = work.Directory() + QStringLiteral("/backups/") + kept[0];
    QVERIFY(run.out.contains(QStringLiteral("kept as ") + keptPath));
    QCOMPARE(rowsOfFile(keptPath), before);
    QCOMPARE(fileKeys(keptPath), QStringList({"1", "3", "4"}));

    // The librarian's next record is numbered after the highest restored key.
    PgConnection librarian(server->Url(), PgSessionLimits{});
    QCOMPARE(
        librarian.Execute(QStringLiteral("INSERT INTO \"Main\" DEFAULT VALUES RETURNING \"Key\"")).Text(0, 0),
        QString::number(keys[1].toInt() + 1));
    librarian.Execute(QStringLiteral("DELETE FROM \"Main\" WHERE \"Автор\" IS NULL"));

    // The kept copy puts the server back as it was.
    const ToolRun back = runTool({QStringLiteral("restore"), keptPath, uriOf(*server)}, work.Directory());
    QVERIFY2(back.code == 0, qPrintable(back.err));
    QCOMPARE(server->Rows(), before);
}

// The server's fuller records, in the server's Details: key, other title information, place.
QStringList serverDetails(const TestServer &server)
{
    PgConnection c(server.AdminUrl(), PgSessionLimits{});
    const PgResult rows = c.Execute(
        QStringLiteral("SELECT \"Key\", \"Сведения\", \"Место\" FROM \"Details\" ORDER BY \"Key\""));
    QStringList result;
    for (int r = 0; r < rows.Rows(); ++r)
        result.append(QStringList{rows.Text(r, 0), rows.Text(r, 1), rows.Text(r, 2)}.join(u'|'));
    return result;
}

// The backup holds the fuller records under the server's keys; the librarian's restore, which
// has the server number the records anew, puts each under its book's new key.
void ServerBackupTest::backupAndRestoreCarryTheFullerRecord()
{
    const auto server = serverWithAGap(); // keys 1, 3 and 4
    {
        PgConnection admin(server->AdminUrl(), PgSessionLimits{});
        admin.ExecuteScript(QStringLiteral("BEGIN"));
        CreateServerDetails(admin);
        admin.ExecuteScript(QStringLiteral("COMMIT"));
    }
    server->Execute(
        QStringLiteral("INSERT INTO \"Details\" (\"Key\", \"Сведения\", \"Место\") VALUES "
                       "(3, E'пьеса\\tв\\nчетырёх \\\\ действиях', 'Москва'), (4, 'рассказы', 'Париж')"));
    const QStringList before = serverDetails(*server);
    QCOMPARE(before, QStringList({"3|пьеса\tв\nчетырёх \\ действиях|Москва", "4|рассказы|Париж"}));
    TestCatalogue work;
    const ToolRun backup = runTool({QStringLiteral("backup"), uriOf(*server)}, work.Directory());
    QVERIFY2(backup.code == 0, qPrintable(backup.err));
    const QStringList made = filesIn(work.Directory() + QStringLiteral("/backups"));
    QCOMPARE(made.size(), 1);
    const QString backupPath = work.Directory() + QStringLiteral("/backups/") + made[0];
    TestCatalogue copy;
    QVERIFY(QFile::copy(backupPath, copy.DatabasePath()));
    QFile::setPermissions(copy.DatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    const std::vector<QStringList> inFile = copy.DetailsRows();
    QCOMPARE(inFile.size(), size_t(2));
    QCOMPARE(inFile[0].join(u'|'),
             "3|пьеса\tв\nчетырёх \\ действиях|<null>|<null>|Москва|<null>|<null>|<null>");
    QCOMPARE(inFile[1][0], "4");

    const ToolRun restore =
        runTool({QStringLiteral("restore"), backupPath, uriOf(*server)}, work.Directory());
    QVERIFY2(restore.code == 0, qPrintable(restore.err));
    const QStringList keys = serverKeys(*server); // three new keys, in the backup's order
    QCOMPARE(keys.size(), 3);
    QVERIFY(keys[0].toInt() > 4);
    QCOMPARE(serverDetails(*server),
             QStringList({keys[1] + "|пьеса\tв\nчетырёх \\ действиях|Москва", keys[2] + "|рассказы|Париж"}));

    // The administrator's restore keeps the backup's keys, and the fuller records keep them too.
    const TestServerAddress address = TestServerAddress::FromEnvironment();
    const QString admin = QStringLiteral("postgresql:///%1?host=%2&port=%3&user=postgres")
                              .arg(server->Database(), address.host, address.port);
    const ToolRun again = runTool({QStringLiteral("restore"), backupPath, admin}, work.Directory());
    QVERIFY2(again.code == 0, qPrintable(again.err));
    QCOMPARE(serverKeys(*server), QStringList({"1", "3", "4"}));
    QCOMPARE(serverDetails(*server), before);
}

// The administrator may set the numbering outright, also back below where it was.
void ServerBackupTest::restoreAsTheAdministratorSetsTheNumbering()
{
    const auto server = serverWithAGap();
    server->Insert({{"", "", "Куприн А. И.", "Поединок", "", "", "", ""}}); // numbering at 5
    TestCatalogue files;
    files.Create(kFileBooks); // keys 1 and 2
    TestCatalogue work;
    const TestServerAddress address = TestServerAddress::FromEnvironment();
    const QString admin = QStringLiteral("postgresql:///%1?host=%2&port=%3&user=postgres")
                              .arg(server->Database(), address.host, address.port);
    const ToolRun run = runTool({QStringLiteral("restore"), files.DatabasePath(), admin}, work.Directory());
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(serverKeys(*server), QStringList({"1", "2"}));
    PgConnection librarian(server->Url(), PgSessionLimits{});
    QCOMPARE(
        librarian.Execute(QStringLiteral("INSERT INTO \"Main\" DEFAULT VALUES RETURNING \"Key\"")).Text(0, 0),
        QStringLiteral("3"));
}

void ServerBackupTest::restoreLeavesNoPartWithoutItsRecord_data()
{
    QTest::addColumn<bool>("asOwner");
    QTest::newRow("the librarian, who renumbers") << false;
    QTest::newRow("the owner, who keeps the keys") << true;
}

// Every row that belongs to a record (Details today) is replaced with the records and follows
// its book's key, renumbered or kept, in the restore's one transaction: rows the server held
// without their record are gone, whatever key they had, and so are the backup's own such rows.
void ServerBackupTest::restoreLeavesNoPartWithoutItsRecord()
{
    QFETCH(bool, asOwner);
    const auto server = serverWithAGap(); // keys 1, 3 and 4: the librarian's next is 5
    server->Execute(QStringLiteral("INSERT INTO \"Details\" (\"Key\", \"Сведения\") VALUES "
                                   "(1, 'повесть'), (2, 'без записи'), (5, 'без записи')"));
    TestCatalogue backup;
    backup.Create(kFileBooks); // keys 1 and 2
    backup.Execute(QStringLiteral("INSERT INTO Details (Key, \"Сведения\") VALUES (1, 'поэма'), "
                                  "(2, 'роман'), (9, 'без записи')"));
    TestCatalogue work;
    const TestServerAddress address = TestServerAddress::FromEnvironment();
    const QString target = asOwner ? QStringLiteral("postgresql:///%1?host=%2&port=%3&user=postgres")
                                         .arg(server->Database(), address.host, address.port)
                                   : uriOf(*server);
    const ToolRun run = runTool({QStringLiteral("restore"), backup.DatabasePath(), target}, work.Directory());
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.err.contains(QStringLiteral("numbered the restored records anew")), !asOwner);

    PgConnection c(server->AdminUrl(), PgSessionLimits{});
    QCOMPARE(c.Execute(QStringLiteral("SELECT count(*) FROM \"Details\" d WHERE NOT EXISTS "
                                      "(SELECT FROM \"Main\" m WHERE m.\"Key\" = d.\"Key\")"))
                 .Text(0, 0),
             QStringLiteral("0"));
    const PgResult parts = c.Execute(QStringLiteral("SELECT m.\"Название\", d.\"Сведения\" FROM \"Main\" m "
                                                    "JOIN \"Details\" d USING (\"Key\") ORDER BY m.\"Key\""));
    QCOMPARE(parts.Rows(), 2);
    QCOMPARE(parts.Text(0, 0) + u'|' + parts.Text(0, 1), QStringLiteral("Мёртвые души|поэма"));
    QCOMPARE(parts.Text(1, 0) + u'|' + parts.Text(1, 1), QStringLiteral("Герой нашего времени|роман"));
    const QStringList keys = serverKeys(*server);
    if (asOwner)
        QCOMPARE(keys, QStringList({"1", "2"}));
    else
        QCOMPARE(keys, QStringList({"5", "6"}));
}

void ServerBackupTest::restoreIsAllOrNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");
    QTest::newRow("a record the server refuses") << "refused"
                                                 << "violates check constraint";
    QTest::newRow("the reader role") << "reader"
                                     << "the role reader may only read";
    QTest::newRow("a damaged backup") << "damaged"
                                      << "is not a sound catalogue";
    QTest::newRow("a backup that is no regular file") << "folder"
                                                      << "is not a regular file";
    // A catalogue made before the fuller record, not yet brought up to date by server-upgrade.
    QTest::newRow("fuller records for a server without Details") << "no details"
                                                                 << "server-upgrade";
    // The decisions on the Federal list name records by keys the restore would give others.
    QTest::newRow("decisions on the Federal list") << "decisions"
                                                   << "Федеральным списком";
}

void ServerBackupTest::restoreIsAllOrNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);
    const auto server = serverWithAGap();
    const std::vector<BookRow> before = server->Rows();
    TestCatalogue files;
    files.Create(kFileBooks);
    QString backup = files.DatabasePath();
    QString role = QStringLiteral("librarian");
    if (fault == QLatin1String("refused"))
        server->Execute(QStringLiteral("ALTER TABLE \"Main\" ADD CONSTRAINT no_lermontov "
                                       "CHECK (\"Автор\" <> 'Лермонтов М. Ю.')"));
    else if (fault == QLatin1String("reader"))
        role = QStringLiteral("reader");
    else if (fault == QLatin1String("damaged"))
        QFile::resize(backup, 1000);
    else if (fault == QLatin1String("no details")) {
        server->Execute(
            QStringLiteral("DROP TABLE \"Details\"; DROP FUNCTION \"Details_follow_Main\"() CASCADE"));
        files.Execute(QStringLiteral("INSERT INTO Details (Key, \"Сведения\") VALUES (1, 'поэма')"));
    } else if (fault == QLatin1String("decisions")) {
        server->Execute(
            QStringLiteral("INSERT INTO \"FederalListDecisions\" (\"Entry\", \"Checksum\", \"Key\", "
                           "\"Verdict\", \"Decided\") VALUES (7, 'c', 3, 'не совпадает', '2027-01-02')"));
    } else
        QVERIFY(QDir().mkdir(backup = files.Directory() + QStringLiteral("/folder.mdb")));
    TestCatalogue work;

    const ToolRun run = runTool({QStringLiteral("restore"), backup, uriOf(*server, role)}, work.Directory());
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(told), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("nothing")) && run.err.contains(QStringLiteral("replaced")),
             qPrintable(run.err));
    QCOMPARE(server->Rows(), before);
    QCOMPARE(serverKeys(*server), QStringList({"1", "3", "4"}));
}

// The daily backup installed beside a program whose tomariy.conf names the server backs up the
// server, not the stale db.mdb left in the folder, and only once a day.
void ServerBackupTest::dailyBackupFollowsTomariyConf()
{
    const auto server = serverWithAGap();
    TestCatalogue program;
    program.Create(kFileBooks); // the old, unused file
    for (const auto &[from, to] :
         {std::pair{QStringLiteral(DAILY_BACKUP_SCRIPT), QStringLiteral("tomariy-daily-backup")},
          std::pair{QStringLiteral(TOOL_PATH), QStringLiteral("tomariy-catalogue")}})
        QVERIFY(QFile::copy(from, program.Directory() + u'/' + to));
    // As `connect` writes it: libpq's keywords, not a URI.
    program.WriteConfig(CatalogueConfigText(server->Url()));

    const QString script = program.Directory() + QStringLiteral("/tomariy-daily-backup");
    const ToolRun first = RunProgram(QStringLiteral("sh"), {script});
    QVERIFY2(first.code == 0, qPrintable(first.out + first.err));
    QVERIFY2(first.out.startsWith(QStringLiteral("Backed up %1 to ").arg(server->Url())),
             qPrintable(first.out));
    const QString folder = program.Directory() + QStringLiteral("/backups");
    const QStringList made = filesIn(folder);
    QCOMPARE(made.size(), 1);
    QVERIFY2(made[0].startsWith(server->Database() + u'-'), qPrintable(made[0]));
    QCOMPARE(rowsOfFile(folder + u'/' + made[0]), server->Rows());

    const ToolRun again = RunProgram(QStringLiteral("sh"), {script});
    QCOMPARE(again.code, 0);
    QCOMPARE(filesIn(folder), made);

    // A tomariy.conf the program would refuse is a failure, not a backup of db.mdb.
    QFile::remove(folder + u'/' + made[0]);
    program.WriteConfig("[catalogue]\nserver =\n");
    const ToolRun broken = RunProgram(QStringLiteral("sh"), {script});
    QCOMPARE(broken.code, 1);
    QVERIFY2(broken.err.contains(QStringLiteral("tomariy.conf")), qPrintable(broken.err));
    QCOMPARE(filesIn(folder), QStringList());
    const ToolRun russian = RunProgram(QStringLiteral("sh"), {script}, kRussianLocale);
    QVERIFY2(russian.err.contains(QStringLiteral("tomariy.conf, строка 2: у ключа server нет значения")),
             qPrintable(russian.err));

    // What the journal keeps of a mistyped address carries no password, in either language.
    program.WriteConfig("[catalogue]\nserver = postgresql://librarian:S3CRETPW@[::1/catalogue\n");
    for (const LocaleSettings &locale : {kEnglishLocale, kRussianLocale}) {
        const ToolRun mistyped = RunProgram(QStringLiteral("sh"), {script}, locale);
        QCOMPARE(mistyped.code, 1);
        QVERIFY2(mistyped.err.contains(QStringLiteral("postgresql://librarian@[::1/catalogue")) &&
                     !(mistyped.out + mistyped.err).contains(QStringLiteral("S3CRETPW")),
                 qPrintable(mistyped.err));
    }
}

// The disk is a small file system of its own, mounted where only the tool run sees it.
void ServerBackupTest::fullDiskNamesTheBackupBeingWritten()
{
    std::vector<BookRow> many;
    for (int i = 1; i <= 3000; ++i)
        many.push_back(
            {"", "", QStringLiteral("Автор %1").arg(i), QStringLiteral("Книга %1").arg(i), "", "", "", ""});
    TestServer server(many);
    TestCatalogue work;
    const QString disk = work.Directory() + QStringLiteral("/disk");
    QVERIFY(QDir().mkdir(disk));
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=96k tmpfs '%1' || { echo 'no mount'; exit 0; }\n"
                       "\"$1\" backup '%2' --folder '%1'; echo \"code $?\"; ls -A '%1'\n")
            .arg(disk, uriOf(server));
    const ToolRun run =
        RunProgram(QStringLiteral("unshare"),
                   {QStringLiteral("--mount"), QStringLiteral("--map-root-user"), QStringLiteral("sh"),
                    QStringLiteral("-c"), script, QStringLiteral("sh"), QStringLiteral(TOOL_PATH)});
    if (run.out.contains(QStringLiteral("no mount")))
        QSKIP("a small file system cannot be mounted here (unshare --mount --map-root-user)");
    QVERIFY2(run.out.startsWith(QStringLiteral("code 1")), qPrintable(run.out + run.err));
    QVERIFY2(run.err.contains(QStringLiteral("cannot write the backup of %1 into %2: the disk holding ")
                                  .arg(uriOf(server), disk)),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("is full")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("no backup was made and none removed")), qPrintable(run.err));
    QCOMPARE(run.out.trimmed(), QStringLiteral("code 1")); // nothing left on the disk
}

QTEST_GUILESS_MAIN(ServerBackupTest)
#include "tst_server_backup.moc"
