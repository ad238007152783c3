// What live changes cost an idle server: 20 programs' change feeds polling a catalogue of
// 100 000 records once a second, beside the same 20 connections open and silent, in the same
// run. The figure is the CPU time of every process of the server (postmaster, backends and
// background workers) over the same span, read from /proc. Starts a throw-away server of its
// own with scripts/start-postgres.sh. Then 100 000 records updated at once at another
// workstation: how long until a following table shows them all, and a record stored just after
// them, beside one query that reads the same changed rows.
// Usage: bench_changefeed [programs, default 20] [seconds, default 20] [update: that part alone]

#include "BenchServer.h"
#include "catalogue/CatalogueBinding.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueServer.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/postgres/PgChangeFeed.h"
#include "platform/data/postgres/PgConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// The CPU time in seconds that the server's processes have used so far: the postmaster and
// every process whose parent it is.
double serverCpuSeconds(const BenchServer &server)
{
    QFile pidFile(server.dir + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray postmaster = pidFile.readLine().trimmed();
    long ticks = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!entry.at(0).isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // After the command name in brackets: state, ppid, ... utime (14th field), stime (15th).
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        if (entry.toUtf8() != postmaster && fields[1] != postmaster)
            continue;
        ticks += fields[11].toLong() + fields[12].toLong();
    }
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

void runFor(int seconds)
{
    QTimer::singleShot(seconds * 1000, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

TableDefinition catalogueDefinition()
{
    TableDefinition definition{kCatalogueTable, {kKeyColumn}, 0};
    for (int i = 0; i < int(kBookColumns.size()); ++i)
        definition.columns.append(BookColumnName(i));
    return definition;
}

// A whole catalogue updated at once at another workstation: how long until a following table
// shows every change, and a record stored just after it; beside one plain query that reads the
// same changed rows (the floor of bringing them over), in the same run.
void wholeCatalogueUpdated(const BenchServer &server, int records)
{
    TADOConnection connection;
    TADOTable table;
    TDataSource source;
    SetUpCatalogue(connection, table, source);
    connection.BeforeOpen = nullptr;
    connection.Server = server.Role("reader");
    FollowOtherWorkstations(table);
    table.Open();
    const int lastRow = table.RecordCount() - 1;
    const int extent = table.FieldByName(QStringLiteral("Объем"))->Index();

    PgConnection admin(server.Admin("bench"), PgSessionLimits{10, 0, 10000});
    const qint64 mark =
        admin.Execute(QStringLiteral("SELECT coalesce(max(\"Change\"), 0) FROM \"MainChanges\""))
            .Text(0, 0)
            .toLongLong();
    QElapsedTimer clock;
    clock.start();
    admin.ExecuteScript(QStringLiteral("UPDATE \"Main\" SET \"Объем\" = 'новый'"));
    const double updated = clock.nsecsElapsed() / 1e9;
    admin.ExecuteScript(QStringLiteral("INSERT INTO \"Main\" (\"Автор\") VALUES ('Сохранена после')"));
    const double stored = clock.nsecsElapsed() / 1e9;

    double allShown = 0, newShown = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (allShown == 0 && table.DisplayText(lastRow, extent) == QStringLiteral("новый"))
            allShown = clock.nsecsElapsed() / 1e9;
        if (newShown == 0 && table.RecordCount() == lastRow + 2)
            newShown = clock.nsecsElapsed() / 1e9;
        if ((allShown > 0 && newShown > 0) || clock.elapsed() > 120000)
            QCoreApplication::quit();
    });
    look.start(1);
    QCoreApplication::exec();

    // The floor: the same changed rows with their records, read by one query.
    QElapsedTimer floorClock;
    floorClock.start();
    const PgResult rows = admin.Execute(
        QStringLiteral("SELECT c.*, m.* FROM \"MainChanges\" c LEFT JOIN \"Main\" m ON m.\"Key\" = c.\"Key\" "
                       "WHERE c.\"Change\" > $1::bigint ORDER BY c.\"Change\""),
        {QByteArrayView(QByteArray::number(mark))});
    const double floor = floorClock.nsecsElapsed() / 1e9;

    std::printf("%d records updated at once by another workstation (the update took %.2f s):\n", records,
                updated);
    std::printf("  one query reading the %d changed rows (floor): %7.3f s\n", rows.Rows(), floor);
    std::printf("  every change shown in a following table:        %7.3f s after the update began\n",
                allShown);
    std::printf("  a record stored %.2f s after it shown:           %7.3f s after the update began\n", stored,
                newShown);
    std::printf("  changes shown per second:                       %7.0f\n",
                allShown > updated ? records / (allShown - updated) : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int programs = argc > 1 ? std::atoi(argv[1]) : 20;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    const bool onlyTheUpdate = argc > 3 && QByteArray(argv[3]) == "update";
    BenchServer server;
    if (!server.Started())
        return 1;
    {
        PgConnection admin(server.Admin("postgres"), PgSessionLimits{10, 0, 10000});
        admin.ExecuteScript("CREATE DATABASE bench");
    }
    {
        PgConnection admin(server.Admin("bench"), PgSessionLimits{10, 0, 10000});
        CreateServerCatalogue(admin);
        admin.ExecuteScript(
            QStringLiteral("INSERT INTO \"Main\" (\"Автор\", \"Название\") SELECT 'Автор ' || n, "
                           "'Книга ' || n FROM generate_series(1, 100000) n"));
        admin.ExecuteScript(QStringLiteral("VACUUM ANALYZE \"Main\""));
        admin.ExecuteScript(QStringLiteral("VACUUM ANALYZE \"MainChanges\""));
    }

    if (onlyTheUpdate) {
        wholeCatalogueUpdated(server, 100000);
        return 0;
    }

    // The baseline: the same number of connections, open and silent.
    double idle = 0;
    {
        std::vector<std::unique_ptr<PgConnection>> connections;
        for (int i = 0; i < programs; ++i)
            connections.push_back(std::make_unique<PgConnection>(server.Role("reader"), PgSessionLimits{}));
        const double before = serverCpuSeconds(server);
        runFor(seconds);
        idle = serverCpuSeconds(server) - before;
    }

    // The least any poll costs: each connection asks the server a bare SELECT 1 every second.
    double bare = 0;
    {
        std::vector<std::unique_ptr<PgConnection>> connections;
        for (int i = 0; i < programs; ++i)
            connections.push_back(std::make_unique<PgConnection>(server.Role("reader"), PgSessionLimits{}));
        QTimer ask;
        QObject::connect(&ask, &QTimer::timeout, [&] {
            for (const auto &c : connections)
                c->Execute(QStringLiteral("SELECT 1"));
        });
        ask.start(1000);
        const double before = serverCpuSeconds(server);
        runFor(seconds);
        bare = serverCpuSeconds(server) - before;
    }

    double polling = 0;
    int polls = 0;
    {
        PgConnection marker(server.Role("reader"), PgSessionLimits{});
        std::vector<std::unique_ptr<PgChangeFeed>> feeds;
        for (int i = 0; i < programs; ++i) {
            feeds.push_back(std::make_unique<PgChangeFeed>(
                marker, catalogueDefinition(),
                PgChangeFeed::Counter{kChangesTable, kKeyColumn, kChangeColumn}));
            feeds.back()->Mark(marker);
            feeds.back()->Start(1000);
        }
        runFor(2); // every feed connected and polling
        const double before = serverCpuSeconds(server);
        const int pollsBefore = [&] {
            int n = 0;
            for (const auto &f : feeds)
                n += f->PollsAnswered();
            return n;
        }();
        runFor(seconds);
        polling = serverCpuSeconds(server) - before;
        for (const auto &f : feeds)
            polls += f->PollsAnswered();
        polls -= pollsBefore;
    }

    std::printf("server CPU over %d s, %d programs, 100 000 records:\n", seconds, programs);
    std::printf("  connections open, silent (baseline):  %7.3f s\n", idle);
    std::printf("  a bare SELECT 1 every second (floor):  %7.3f s\n", bare);
    std::printf("  change feeds polling every second:     %7.3f s  (%d polls answered)\n", polling, polls);
    std::printf("  ratio to the floor:                    %7.2f x\n", bare > 0 ? polling / bare : 0.0);
    std::printf("  added per poll:                        %7.1f µs of server CPU\n",
                polls > 0 ? (polling - idle) / polls * 1e6 : 0.0);
    std::printf("  added share of one core:               %7.3f %%\n", (polling - idle) / seconds * 100);
    wholeCatalogueUpdated(server, 100000);
    return 0;
}
