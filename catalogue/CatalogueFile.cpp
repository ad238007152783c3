#include "CatalogueFile.h"

#include "CatalogueSchema.h"
#include "description/FullerRecordSchema.h"
#include "platform/failure/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

void CreateCatalogueFile(const QString &path)
{
    // NewOnly makes the existence check and the creation one step, so nothing is overwritten.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Exception(file.exists() ? QStringLiteral("%1 already exists").arg(path)
                                      : QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
    file.close();

    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, (CatalogueTableDdl() + u';' + FileDetailsDdl()).toUtf8().constData(), nullptr,
                          nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        QFile::remove(path);
        throw Exception(QStringLiteral("cannot create %1: %2").arg(path, text));
    }
    sqlite3_close(db);
}

bool IsAccessDatabaseFile(const QString &path)
{
    // Every Jet and ACE file starts with a page whose bytes 4 to 18 name the engine.
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray engine = file.read(19).mid(4);
    return engine == "Standard Jet DB" || engine == "Standard ACE DB";
}
