#include "TestServer.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueServer.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

QString adminUrl(const TestServerAddress &address, const QString &database)
{
    return QStringLiteral("host=%1 port=%2 user=postgres dbname=%3")
        .arg(address.host, address.port, database);
}

QString columnList(PgConnection &c)
{
    QStringList names;
    for (int i = 0; i < 8; ++i)
        names.append(c.Identifier(BookColumnName(i)));
    return names.join(u',');
}

} // namespace

QMap<QString, QString> RunServerScript(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(START_POSTGRES_SCRIPT), arguments);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("start-postgres.sh %s failed: %s", qPrintable(arguments.join(' ')),
               p.readAllStandardError().constData());
    QMap<QString, QString> settings;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QByteArray assignment = line.split(';').value(0);
        const qsizetype eq = assignment.indexOf('=');
        if (eq > 0)
            settings.insert(QString::fromLocal8Bit(assignment.left(eq)),
                            QString::fromLocal8Bit(assignment.mid(eq + 1)));
    }
    return settings;
}

TestServerAddress TestServerAddress::FromEnvironment()
{
    return {env("TOMARIY_TEST_PG_HOST"), env("TOMARIY_TEST_PG_PORT")};
}

bool TestServer::Available()
{
    return !env("TOMARIY_TEST_PG_HOST").isEmpty() && !env("TOMARIY_TEST_PG_PORT").isEmpty();
}

const char *TestServer::MissingText()
{
    return "no PostgreSQL test server: run the tests through scripts/test.sh, or eval "
           "\"$(scripts/start-postgres.sh start)\" first";
}

TestServer::TestServer(const std::vector<BookRow> &rows, TestServerAddress address, bool withTable)
    : address_(std::move(address))
{
    if (address_.host.isEmpty())
        qFatal("%s", MissingText());
    database_ = QStringLiteral("t%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->generate());
    try {
        PgConnection server(adminUrl(address_, QStringLiteral("postgres")), PgSessionLimits{});
        server.ExecuteScript(QStringLiteral("CREATE DATABASE %1").arg(server.Identifier(database_)));
        if (withTable) {
            CreateServerCatalogue(*admin());
            Insert(rows);
        }
    } catch (const Exception &failure) {
        qFatal("cannot set up the test database: %s", qPrintable(failure.Message()));
    }
}

std::unique_ptr<PgConnection> TestServer::admin() const
{
    return std::make_unique<PgConnection>(adminUrl(address_, database_), PgSessionLimits{});
}

TestServer::~TestServer()
{
    try {
        PgConnection server(adminUrl(address_, QStringLiteral("postgres")), PgSessionLimits{});
        server.ExecuteScript(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server.Identifier(database_)));
    } catch (const Exception &) {
        // A test that stopped the server leaves its database behind with the throw-away cluster.
    }
}

QString TestServer::Url(const QString &role) const
{
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3").arg(address_.port, database_, role);
}

QString TestServer::Address(const QString &role) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(role, address_.port, database_);
}

QString TestServer::AdminUrl() const
{
    return adminUrl(address_, database_);
}

void TestServer::Execute(const QString &sql) const
{
    try {
        admin()->ExecuteScript(sql);
    } catch (const Exception &failure) {
        qFatal("%s: %s", qPrintable(sql), qPrintable(failure.Message()));
    }
}

void TestServer::Insert(const std::vector<BookRow> &rows) const
{
    const auto admin_ = admin();
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ($1,$2,$3,$4,$5,$6,$7,$8)")
                            .arg(admin_->Identifier(kCatalogueTable), columnList(*admin_));
    for (const BookRow &row : rows) {
        std::vector<QByteArray> bytes;
        std::vector<std::optional<QByteArrayView>> values;
        for (int i = 0; i < 8; ++i)
            bytes.push_back(row.value(i).toUtf8());
        for (const QByteArray &b : bytes)
            values.push_back(b.isEmpty() ? std::nullopt : std::optional<QByteArrayView>(b));
        admin_->Execute(sql, values);
    }
}

std::vector<BookRow> TestServer::Rows() const
{
    const auto admin_ = admin();
    const PgResult result = admin_->Execute(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(columnList(*admin_), admin_->Identifier(kCatalogueTable), admin_->Identifier(kKeyColumn)));
    std::vector<BookRow> rows;
    for (int r = 0; r < result.Rows(); ++r) {
        BookRow row;
        for (int c = 0; c < 8; ++c)
            row.append(result.Value(r, c) ? result.Text(r, c) : QStringLiteral("<null>"));
        rows.push_back(row);
    }
    return rows;
}
