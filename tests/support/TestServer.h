#pragma once
// A catalogue database of its own for one test on the throw-away PostgreSQL server that
// scripts/start-postgres.sh starts (it exports TOMARIY_TEST_PG_HOST, TOMARIY_TEST_PG_PORT and
// PGPASSFILE). The database is made by the companion tool's own set-up and dropped at the end.

#include "tests/support/MissingService.h"
#include "tests/support/TestCatalogue.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class PgConnection;

// Runs scripts/start-postgres.sh with `arguments` (start, standby DIR, stop DIR, restart DIR,
// remove DIR) and returns the NAME=value assignments it prints; ends the test run when it fails.
QMap<QString, QString> RunServerScript(const QStringList &arguments);

// Where a test server listens: its socket folder and its port.
struct TestServerAddress {
    QString host, port;
    static TestServerAddress FromEnvironment();
};

class TestServer {
public:
    // Whether the test server's settings are in the environment.
    static bool Available();
    // Why server tests are skipped when it is not (SKIP_WITHOUT_SERVICE), and how to start it.
    static const char *MissingText();

    // A new database holding the catalogue's table, with `rows` in it.
    // With `withTable` false, an empty database for the set-up itself.
    explicit TestServer(const std::vector<BookRow> &rows = {},
                        TestServerAddress address = TestServerAddress::FromEnvironment(),
                        bool withTable = true);
    ~TestServer();

    QString Database() const { return database_; }
    // A connection string for `role` over TCP (its password comes from PGPASSFILE).
    QString Url(const QString &role = QStringLiteral("librarian")) const;
    // The same as a postgresql:// address, the form the companion tool takes for a catalogue.
    QString Address(const QString &role = QStringLiteral("librarian")) const;
    // The administrator's connection string (peer authentication over the socket).
    QString AdminUrl() const;

    void Execute(const QString &sql) const; // as the administrator
    std::vector<BookRow> Rows() const;      // in key order; a missing value reads "<null>"
    void Insert(const std::vector<BookRow> &rows) const;

private:
    // A connection of its own for each call, so a server restarted under the test is no matter.
    std::unique_ptr<PgConnection> admin() const;

    TestServerAddress address_;
    QString database_;
};
