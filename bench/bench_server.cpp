// The catalogue on a PostgreSQL server: opening a large catalogue through tomariy.conf beside
// psql's \copy of the same table in the same run, the memory of the open table beside the same
// records opened from a file, and the time of one store. Starts a throw-away server of its own
// with scripts/start-postgres.sh.
// Usage: bench_server [records, default 1000000]

#include "BenchServer.h"
#include "GenerateCatalogue.h"
#include "ResidentMemory.h"
#include "catalogue/CatalogueBinding.h"
#include "catalogue/CatalogueConfig.h"
#include "catalogue/server/ServerCatalogue.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/postgres/PgConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString kPsql = QStringLiteral("/usr/lib/postgresql/15/bin/psql");

double psqlCopy(const BenchServer &server)
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(kPsql, {"-X", "-q", "-h", server.dir, "-p", server.port, "-U", "postgres", "-d",
                              "bench", "-c", "\\copy (select * from \"Main\") to '/dev/null'"});
    return timer.nsecsElapsed() / 1e9;
}

struct Opened {
    double seconds = 0;
    double memoryMb = 0;
};

// Opens the catalogue of the program directory `dir` as the program does, leaving it open in
// `connection` and `table`.
Opened open(const QString &dir, TADOConnection &connection, TADOTable &table, TDataSource &source)
{
    QDir::setCurrent(dir);
    SetUpCatalogue(connection, table, source);
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    connection.Open();
    table.Open();
    return {timer.nsecsElapsed() / 1e9, (residentKb() - before) / 1024.0};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
    if (!QFile::exists(kPsql)) {
        std::printf(
            "skipped: PostgreSQL 15 is not installed (scripts/install-deps.sh --tests installs it)\n");
        return 0;
    }
    BenchServer server;
    if (!server.Started())
        return 1;

    QTemporaryDir fileProgram, serverProgram;
    GenerateCatalogue(fileProgram.filePath("db.mdb"), records);
    {
        PgConnection admin(server.Admin("postgres"), PgSessionLimits{10, 0, 10000});
        admin.ExecuteScript("CREATE DATABASE bench");
    }
    QProcess::execute(QCoreApplication::applicationDirPath() + "/tomariy-catalogue",
                      {"server-init", server.Admin("bench")});
    QElapsedTimer timer;
    timer.start();
    CopyFileToServer(fileProgram.filePath("db.mdb"), server.Role("librarian"), true, {});
    const double copy = timer.nsecsElapsed() / 1e9;
    {
        PgConnection admin(server.Admin("bench"), PgSessionLimits{10, 0, 10000});
        admin.ExecuteScript("VACUUM ANALYZE \"Main\"");
    }
    QFile config(serverProgram.filePath(kCatalogueConfigFile));
    config.open(QIODevice::WriteOnly);
    config.write(CatalogueConfigText(server.Role("librarian")));
    config.close();

    const double baseline = psqlCopy(server);
    Opened onFile, onServer;
    {
        TADOConnection connection;
        TADOTable table;
        TDataSource source;
        onFile = open(fileProgram.path(), connection, table, source);
    }
    TADOConnection connection;
    TADOTable table;
    TDataSource source;
    onServer = open(serverProgram.path(), connection, table, source);
    const double again = psqlCopy(server);

    table.MoveBy(records / 3);
    const int stores = 200;
    timer.restart();
    for (int i = 0; i < stores; ++i) {
        table.Edit();
        table.FieldByName(QStringLiteral("Год"))->SetAsString(QString::number(1900 + i % 100));
        table.Post();
        table.Next();
    }
    const double store = timer.nsecsElapsed() / 1e6 / stores;
    QDir::setCurrent(QDir::tempPath());

    std::printf("%d records on a PostgreSQL 15 server (TCP to 127.0.0.1, as librarian)\n",
                table.RecordCount());
    std::printf("  copy from the file (tomariy-catalogue copy):  %.3f s\n", copy);
    std::printf("  psql \\copy (select * from Main) to /dev/null: %.3f s, %.3f s after\n", baseline, again);
    std::printf("  open through tomariy.conf:                    %.3f s  (%.2f x psql; target <= 1.0)\n",
                onServer.seconds, onServer.seconds / std::min(baseline, again));
    std::printf("  open of the same records from db.mdb:         %.3f s\n", onFile.seconds);
    std::printf("  memory of the open table: server %.1f MB, file %.1f MB (%.2f x)\n", onServer.memoryMb,
                onFile.memoryMb, onServer.memoryMb / onFile.memoryMb);
    std::printf("  one store (UPDATE of one record):             %.2f ms  (target < 10)\n", store);
    return 0;
}
