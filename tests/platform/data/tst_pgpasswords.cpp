// Passwords of connection strings are taken out of every text a librarian reads: libpq's parse
// errors quote the whole string, URI and key/value forms alike.

#include "platform/data/WithoutPasswords.h"

#include <QtTest>

class PgPasswordsTest : public QObject {
    Q_OBJECT
private slots:
    void passwordsAreRemoved_data();
    void passwordsAreRemoved();
};

void PgPasswordsTest::passwordsAreRemoved_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("libpq's parse error of a malformed URI")
        << R"(invalid IPv6 host address in URI: "postgresql://librarian:S3CRETPW@[::1/catalogue")"
        << R"(invalid IPv6 host address in URI: "postgresql://librarian@[::1/catalogue")";
    QTest::newRow("postgres:// with a port") << "postgres://librarian:S3CRETPW@library-server:5432/catalogue"
                                             << "postgres://librarian@library-server:5432/catalogue";
    QTest::newRow("a password holding a slash and a colon")
        << "postgresql://librarian:S3C/R:ETPW@host/catalogue"
        << "postgresql://librarian@host/catalogue";
    QTest::newRow("an empty password") << "postgresql://librarian:@host/db"
                                       << "postgresql://librarian@host/db";
    QTest::newRow("in a URI's query") << "postgresql://host/db?password=S3CRETPW&sslmode=require"
                                      << "postgresql://host/db?";
    QTest::newRow("key/value") << "host=library-server password=S3CRETPW dbname=catalogue"
                               << "host=library-server  dbname=catalogue";
    QTest::newRow("key/value, blanks around =") << "host=h password = S3CRETPW user=librarian"
                                                << "host=h  user=librarian";
    QTest::newRow("quoted, with a blank and an escaped quote")
        << R"(host=h password='S3C RET\'PW' user=librarian)"
        << "host=h  user=librarian";
    QTest::newRow("first in the string") << "password=S3CRETPW host=h"
                                         << " host=h";
    // An unquoted value runs to the next blank, the closing quote of the outer value with it.
    QTest::newRow("inside a dbname that is a connection string")
        << R"(dbname='host=h password=S3CRETPW' user=librarian)"
        << R"(dbname='host=h  user=librarian)";
    QTest::newRow("in upper case") << "host=h PASSWORD=S3CRETPW"
                                   << "host=h ";
    QTest::newRow("nothing to remove: a host and port")
        << R"(connection to server at "127.0.0.1", port 5432 failed: Connection refused)"
        << R"(connection to server at "127.0.0.1", port 5432 failed: Connection refused)";
    QTest::newRow("nothing to remove: a user without a password")
        << "postgresql://librarian@library-server:5432/catalogue"
        << "postgresql://librarian@library-server:5432/catalogue";
    QTest::newRow("nothing to remove: passfile") << "passfile=/home/l/.pgpass host=h"
                                                 << "passfile=/home/l/.pgpass host=h";
}

void PgPasswordsTest::passwordsAreRemoved()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(WithoutPasswords(text), shown);
}

QTEST_APPLESS_MAIN(PgPasswordsTest)
#include "tst_pgpasswords.moc"
