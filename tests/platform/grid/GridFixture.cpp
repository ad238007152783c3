/*
 * Builds an SQLite file in a temporary directory, then wires a connection, a table with four
 * declared fields, a data source and a grid in a window over it. The constructor only prepares
 * these: Show() binds the grid and waits for the focus, and Open() opens the table first, so the
 * grid can also be bound to a closed table. Stored() and Execute() reach the file through SQLite
 * connections of their own, so they bypass the table object.
 */
#include "GridFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

// Holds one SQLite connection for the length of a scope. A failed open can still leave a handle to
// close, and closing a null one does nothing, so the destructor needs no check.
struct Database {
    explicit Database(const QString &path, int flags)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
    }
    ~Database() { sqlite3_close_v2(handle); }
    sqlite3 *handle = nullptr;
};

} // namespace

GridFixture::GridFixture(int records) : path(dir.filePath(QStringLiteral("grid.db")))
{
    {
        Database db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_exec(db.handle,
                     "CREATE TABLE Main (Key INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " A VARCHAR(5) CHECK(length(A) <= 5), B VARCHAR(10),"
                     " Comment VARCHAR(10) CHECK(length(Comment) <= 3))",
                     nullptr, nullptr, nullptr);
        // The query counts i from 1 to records: 3 gives a1:b1, a2:b2, a3:b3. The modulo keeps A
        // within its CHECK of 5 characters: a9999 is the longest, and record 10000 gets a0.
        const QByteArray fill =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Main (A, B) SELECT 'a' || (i % 10000), 'b' || i FROM n")
                .arg(records)
                .toUtf8();
        // The counting query yields its starting row even for 0, so an empty table has to skip it.
        if (records > 0)
            sqlite3_exec(db.handle, fill.constData(), nullptr, nullptr, nullptr);
    }

    connection.ConnectionString =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
            .arg(path);
    table.Name = QStringLiteral("ADOTable1");
    table.Connection = &connection;
    table.TableName = QStringLiteral("Main");
    TField *key = table.AddField(
        std::make_unique<TAutoIncField>(QStringLiteral("ADOTable1Key"), QStringLiteral("Key")));
    key->Visible = false;
    // The last two numbers are the size, which limits typing, and the display width, which sets
    // the column's width.
    A = table.AddField(
        std::make_unique<TWideStringField>(QStringLiteral("ADOTable1A"), QStringLiteral("A"), 5, 5));
    B = table.AddField(
        std::make_unique<TWideStringField>(QStringLiteral("ADOTable1B"), QStringLiteral("B"), 10, 8));
    Comment = table.AddField(std::make_unique<TWideStringField>(QStringLiteral("ADOTable1Comment"),
                                                                QStringLiteral("Comment"), 10, 1));
    source.DataSet = &table;

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    window.setFont(font);
    window.resize(420, 300);
    // The window owns the grid. It is declared after the source, table and connection, so it is
    // destroyed before them.
    grid = new TDBGrid(&window);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setGeometry(0, 0, 420, 300);
}

bool GridFixture::Open()
{
    table.Open();
    return Show();
}

bool GridFixture::Show()
{
    grid->SetDataSource(&source);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    grid->setFocus();
    return QApplication::focusWidget() == grid;
}

QStringList GridFixture::Stored() const
{
    Database db(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db.handle, "SELECT A, B FROM Main ORDER BY Key", -1, &select, nullptr);
    QStringList rows;
    // SQL NULL comes back as a null pointer, which fromUtf8 turns into an empty string.
    auto text = [&](int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, column)));
    };
    while (sqlite3_step(select) == SQLITE_ROW)
        rows.append(text(0) + u':' + text(1));
    sqlite3_finalize(select);
    return rows;
}

QStringList GridFixture::ShownA() const
{
    const QAbstractItemModel *model = grid->model();
    const int column = 0; // A is the first visible field
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown.append(model->index(row, column).data().toString());
    return shown;
}

void GridFixture::Execute(const QString &sql) const
{
    Database db(path, SQLITE_OPEN_READWRITE);
    sqlite3_exec(db.handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}
