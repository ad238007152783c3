#include "CatalogueFile.h"

#include "AccountsSchema.h"
#include "CatalogueSchema.h"
#include "description/FullerRecordSchema.h"
#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/failure/Exception.h"

#include <QFile>
#include <QFileInfo>

void CreateCatalogueFile(const QString &path)
{
    // NewOnly makes the existence check and the creation one step, so nothing is overwritten.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Exception(file.exists() ? QStringLiteral("%1 already exists").arg(path)
                                      : QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
    file.close();

    try {
        SqliteConnection db(path, SqliteOpen::ReadWrite);
        db.Execute(CatalogueTableDdl() + u';' + FileDetailsDdl() + u'\n' + FileAccountsDdl());
    } catch (const EDatabaseError &e) {
        QFile::remove(path);
        throw Exception(QStringLiteral("cannot create %1: %2").arg(path, e.Message()));
    }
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
