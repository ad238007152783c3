// How long the data-aware grid takes over a large table: from creating the grid over an open
// table until its first rows are painted, and a few keys that change the rows at the top, printed
// beside SQLite reading the same table in the same run.
// Usage: bench_grid [records]   (default: 1000000)

#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/grid/TDBGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kColumns = 8;
const int kSizes[kColumns] = {20, 20, 30, 50, 20, 5, 6, 20};

void generate(const QString &path, int records)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    QString create = QStringLiteral("CREATE TABLE Main (Key INTEGER PRIMARY KEY AUTOINCREMENT");
    for (int c = 0; c < kColumns; ++c)
        create += QStringLiteral(", C%1 VARCHAR(%2)").arg(c + 1).arg(kSizes[c]);
    create += u')';
    sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Main (C1,C2,C3,C4,C5,C6,C7,C8) VALUES (?,?,?,?,?,?,?,?)", -1, &insert,
                       nullptr);
    for (int i = 0; i < records; ++i) {
        for (int c = 0; c < kColumns; ++c) {
            const QByteArray value =
                QStringLiteral("Запись %1 поле %2").arg(i).arg(c + 1).left(kSizes[c]).toUtf8();
            sqlite3_bind_text(insert, c + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The floor: SQLite stepping through every value of the table.
double sqliteRead(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Main", -1, &select, nullptr);
    size_t bytes = 0;
    while (sqlite3_step(select) == SQLITE_ROW)
        for (int c = 0; c <= kColumns; ++c)
            bytes += size_t(sqlite3_column_bytes(select, c));
    sqlite3_finalize(select);
    sqlite3_close(db);
    std::printf("  (%zu bytes of values)\n", bytes);
    return timer.nsecsElapsed() / 1e9;
}

void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.db"));
    std::printf("generating %d records...\n", records);
    generate(path, records);

    std::printf("sqlite read: %.3f s\n", sqliteRead(path));

    TADOConnection connection;
    connection.ConnectionString = QStringLiteral("Data Source=%1").arg(path);
    TADOTable table;
    table.Name = QStringLiteral("ADOTable1");
    table.Connection = &connection;
    table.TableName = QStringLiteral("Main");
    table.AddField(std::make_unique<TAutoIncField>(QStringLiteral("Key"), QStringLiteral("Key")))->Visible =
        false;
    for (int c = 0; c < kColumns; ++c) {
        const QString name = QStringLiteral("C%1").arg(c + 1);
        table.AddField(std::make_unique<TWideStringField>(name, name, kSizes[c]));
    }
    TDataSource source;
    source.DataSet = &table;

    QElapsedTimer timer;
    timer.start();
    table.Open();
    std::printf("table open: %.3f s\n", timer.nsecsElapsed() / 1e9);

    timer.restart();
    QWidget window;
    window.resize(694, 480);
    auto *grid = new TDBGrid(&window);
    grid->setGeometry(0, 29, 686, 386);
    grid->SetDataSource(&source);
    window.show();
    QApplication::processEvents();
    QImage picture(window.size(), QImage::Format_ARGB32);
    window.render(&picture);
    std::printf("grid first paint: %.3f s\n", timer.nsecsElapsed() / 1e9);

    timer.restart();
    press(grid, Qt::Key_End, Qt::ControlModifier);
    grid->render(&picture);
    std::printf("grid Ctrl+End and paint: %.3f s\n", timer.nsecsElapsed() / 1e9);

    // A new record at the top shifts every row below it in the view's bookkeeping.
    press(grid, Qt::Key_Home, Qt::ControlModifier);
    timer.restart();
    press(grid, Qt::Key_Insert);
    press(grid, Qt::Key_Escape);
    grid->render(&picture);
    std::printf("grid Insert, Esc and paint at the first record: %.3f s\n", timer.nsecsElapsed() / 1e9);
    return 0;
}
