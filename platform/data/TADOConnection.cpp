#include "TADOConnection.h"

#include "ConnectionString.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/data/postgres/PgTableEngine.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/data/sqlite/SqliteTableEngine.h"
#include "platform/failure/Exception.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The first bytes of a file tell what it is before SQLite is let near it.
QString foreignFileText(const QString &fileName)
{
    QFileInfo info(fileName);
    if (!info.exists())
        return {};
    if (info.isDir())
        return QStringLiteral("%1 is a directory, not a database file").arg(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unable to open database file %1: %2").arg(fileName, file.errorString());
    const QByteArray head = file.read(100);
    if (head.isEmpty())
        return QStringLiteral("%1 is empty: it holds no database").arg(fileName);
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return QStringLiteral("%1 is a Microsoft Access (Jet) database; this program reads "
                              "SQLite databases only")
            .arg(fileName);
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("%1 is not a database (file is not a database)").arg(fileName);
    return {};
}

} // namespace

TADOConnection::TADOConnection(QObject *owner) : QObject(owner) {}

TADOConnection::~TADOConnection()
{
    SetConnected(false);
}

void TADOConnection::SetConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (connected && BeforeOpen)
        BeforeOpen(*this);
    if (!connected) {
        file_.reset();
        server_.reset();
        return;
    }
    if (!Server.isEmpty()) {
        server_ =
            std::make_unique<PgConnection>(Server, PgSessionLimits{5, StatementTimeoutMs, BusyTimeoutMs});
        return;
    }
    open();
}

void TADOConnection::open()
{
    fileName_ = ConnectionString::Parse(ConnectionString).DataSource();
    if (fileName_.isEmpty())
        throw EDatabaseError(QStringLiteral("The connection string names no data source"));
    if (const QString foreign = foreignFileText(fileName_); !foreign.isEmpty())
        throw EDatabaseError(foreign);

    // Read-write without create: the program must never make an empty catalogue where the
    // user's file is missing. SQLite falls back to read-only by itself when it must.
    file_ = std::make_unique<SqliteConnection>(fileName_, SqliteOpen::ReadWrite | SqliteOpen::NoMutex,
                                               BusyTimeoutMs);

    // A damaged or truncated file fails here instead of at the first store.
    try {
        file_->ReadSchema();
    } catch (const EDatabaseError &) {
        SetConnected(false);
        throw;
    }
}

bool TADOConnection::ReadOnly() const
{
    return file_ && file_->ReadOnly();
}

sqlite3 *TADOConnection::Handle() const
{
    return file_ ? file_->Handle() : nullptr;
}

std::unique_ptr<TableEngine> TADOConnection::OpenTable(TableDefinition definition) const
{
    if (server_)
        return std::make_unique<PgTableEngine>(*this, std::move(definition));
    if (!file_)
        throw EDatabaseError(QStringLiteral("not connected"));
    return std::make_unique<SqliteTableEngine>(*this, std::move(definition));
}
