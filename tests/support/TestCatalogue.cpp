#include "TestCatalogue.h"

#include "TestServer.h"
#include "catalogue/CatalogueConfig.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueSchema.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

namespace {

struct Db {
    sqlite3 *handle = nullptr;
    explicit Db(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
    }
    ~Db() { sqlite3_close(handle); }
};

} // namespace

namespace {
bool onServer = false;
}

TestCatalogue::TestCatalogue()
{
    if (!dir_.isValid())
        qFatal("no temporary directory");
}

TestCatalogue::~TestCatalogue() = default;

void TestCatalogue::SetOnServer(bool server)
{
    onServer = server;
}

void TestCatalogue::Create(const std::vector<BookRow> &rows)
{
    if (onServer) {
        server_ = std::make_unique<TestServer>(rows);
        WriteConfig(CatalogueConfigText(server_->Url()));
    }
    CreateCatalogueFile(DatabasePath());
    Db db(DatabasePath());
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db.handle,
                       "INSERT INTO Main "
                       "(\"УДК\",\"ББК\",\"Автор\",\"Название\",\"Издательство\",\"Год\",\"Объем\",\"ISBN\") "
                       "VALUES (?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    sqlite3_exec(db.handle, "BEGIN", nullptr, nullptr, nullptr);
    for (const BookRow &row : rows) {
        for (int i = 0; i < 8; ++i) {
            const QByteArray value = row.value(i).toUtf8();
            if (value.isEmpty())
                sqlite3_bind_null(insert, i + 1);
            else
                sqlite3_bind_text(insert, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            qFatal("insert failed: %s", sqlite3_errmsg(db.handle));
        sqlite3_reset(insert);
    }
    sqlite3_exec(db.handle, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
}

void TestCatalogue::WriteConfig(const QByteArray &text) const
{
    QFile config(QDir(Directory()).filePath(kCatalogueConfigFile));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate) || config.write(text) != text.size())
        qFatal("cannot write tomariy.conf");
}

void TestCatalogue::Execute(const QString &sql) const
{
    if (server_)
        return server_->Execute(sql);
    Db db(DatabasePath());
    char *error = nullptr;
    if (sqlite3_exec(db.handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), error);
}

std::vector<BookRow> TestCatalogue::Rows() const
{
    if (server_)
        return server_->Rows();
    Db db(DatabasePath());
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(
        db.handle,
        "SELECT \"УДК\",\"ББК\",\"Автор\",\"Название\",\"Издательство\",\"Год\",\"Объем\",\"ISBN\" "
        "FROM Main ORDER BY rowid",
        -1, &select, nullptr);
    std::vector<BookRow> rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
        BookRow row;
        for (int i = 0; i < 8; ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(select, i));
            row.append(text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(select);
    return rows;
}

void TestCatalogue::MakeOlderDetails() const
{
    Execute(QStringLiteral("DROP TABLE \"Details\""));
    Execute(
        QStringLiteral("CREATE TABLE \"Details\" (\"Key\" integer PRIMARY KEY, \"Сведения\" varchar(300), "
                       "\"Ответственность\" varchar(300), \"Издание\" varchar(100), \"Место\" varchar(100), "
                       "\"Серия\" varchar(200), \"Выпуск\" varchar(30), \"Знак\" varchar(10))"));
    if (server_)
        Execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON \"Details\" TO librarian"));
}

std::vector<QStringList> TestCatalogue::DetailsRows() const
{
    return DetailsRows({"Сведения", "Ответственность", "Издание", "Место", "Серия", "Выпуск", "Знак"});
}

std::vector<QStringList> TestCatalogue::DetailsRows(const QStringList &columns) const
{
    QStringList quoted{QStringLiteral("\"Key\"")};
    for (const QString &column : columns)
        quoted.append(u'"' + column + u'"');
    const QString select =
        QStringLiteral("SELECT %1 FROM \"Details\" ORDER BY \"Key\"").arg(quoted.join(u','));
    const int width = int(quoted.size());
    if (server_) {
        PgConnection admin(server_->AdminUrl(), PgSessionLimits{});
        std::vector<QStringList> rows;
        if (admin.Execute(QStringLiteral("SELECT to_regclass('\"Details\"') IS NULL")).Text(0, 0) == u"t")
            return rows;
        const PgResult result = admin.Execute(select);
        for (int r = 0; r < result.Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < width; ++c)
                row.append(result.Value(r, c) ? result.Text(r, c) : QStringLiteral("<null>"));
            rows.push_back(row);
        }
        return rows;
    }
    return fileDetailsRows(select, width);
}

std::vector<QStringList> TestCatalogue::fileDetailsRows(const QString &sql, int width) const
{
    Db db(DatabasePath());
    sqlite3_stmt *select = nullptr;
    std::vector<QStringList> rows;
    if (sqlite3_prepare_v2(db.handle, sql.toUtf8().constData(), -1, &select, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < width; ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(select, i));
            row.append(text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(select);
    return rows;
}

QString TestCatalogue::IntegrityCheck() const
{
    Db db(DatabasePath());
    sqlite3_stmt *check = nullptr;
    sqlite3_prepare_v2(db.handle, "PRAGMA integrity_check", -1, &check, nullptr);
    QString result;
    if (sqlite3_step(check) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
    sqlite3_finalize(check);
    return result;
}

BoxRecorder::BoxRecorder()
{
    SetMessageBoxResponder([this](const MessageBoxRequest &request) {
        boxes_.push_back(request);
        if (answers_.empty())
            return int(IDOK);
        const int answer = answers_.front();
        answers_.erase(answers_.begin());
        return answer;
    });
}

BoxRecorder::~BoxRecorder()
{
    SetMessageBoxResponder({});
}

QStringList BoxRecorder::Texts() const
{
    QStringList texts;
    for (const auto &box : boxes_)
        texts.append(box.text);
    return texts;
}

QString FailureOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const Exception &failure) {
        return failure.Message();
    }
    return QStringLiteral("<no failure>");
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray AccessFileBytes(int size)
{
    QByteArray bytes(size, '\0');
    bytes.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    return bytes;
}

QByteArray NoiseBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 2654435761u) >> 13);
    return bytes;
}
