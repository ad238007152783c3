#include "EngineCatalogue.h"

#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "platform/data/postgres/PgConnection.h"
#include "tests/support/SampleBooks.h"

#include <QtTest>
#include <sqlite3.h>

void AddEngineRows()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

EngineCatalogue::EngineCatalogue(bool onServer)
{
    if (onServer)
        server_ = std::make_unique<TestServer>(TwoBooks());
    else
        file_.Create(TwoBooks());
}

EngineCatalogue::~EngineCatalogue() = default;

QString EngineCatalogue::Address(const QString &role) const
{
    return server_ ? server_->Address(role) : file_.DatabasePath();
}

std::unique_ptr<CatalogueStore> EngineCatalogue::Open(const QString &role) const
{
    return OpenCatalogueStore(CatalogueAddress(Address(role)));
}

void EngineCatalogue::Execute(const QString &sql) const
{
    if (server_)
        server_->Execute(sql);
    else
        file_.Execute(sql);
}

QString EngineCatalogue::Refusal(const QString &sql) const
{
    if (server_)
        return FailureOf([&] { PgConnection(server_->AdminUrl(), PgSessionLimits{}).ExecuteScript(sql); });
    sqlite3 *db = nullptr;
    sqlite3_open(qPrintable(file_.DatabasePath()), &db);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString refusal = rc == SQLITE_OK ? QStringLiteral("<no failure>") : QString::fromUtf8(error);
    sqlite3_free(error);
    sqlite3_close(db);
    return refusal;
}
