// Another program holding a catalogue, for the restore tests: "write" keeps a write transaction
// open, "open" opens the table as the program does and then sits idle, as a librarian's program
// left open does. Writes "ready" once it holds the file and lets go when its input ends.
// Usage: hold_catalogue write|open FILE

#include "catalogue/CatalogueBinding.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <sqlite3.h>

namespace {

int holdWriteTransaction(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO Main (\"Автор\") VALUES ('held')", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    sqlite3_close(db);
    return 0;
}

int holdOpenTable(const QString &path)
{
    QDir::setCurrent(QFileInfo(path).absolutePath());
    TADOConnection connection;
    TADOTable table;
    TDataSource source;
    SetUpCatalogue(connection, table, source);
    try {
        table.Open();
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QByteArray mode = argv[1];
    if (mode == "write")
        return holdWriteTransaction(argv[2]);
    if (mode == "open")
        return holdOpenTable(QString::fromLocal8Bit(argv[2]));
    return 2;
}
