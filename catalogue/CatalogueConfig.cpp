#include "CatalogueConfig.h"

#include "platform/data/PgConnection.h"
#include "platform/failure/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void refuse(const QString &file, int line, const QString &why)
{
    throw EDatabaseError(line > 0 ? QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(why)
                                  : QStringLiteral("%1: %2").arg(file, why));
}

} // namespace

QString ReadCatalogueServer(const QString &directory)
{
    const QString path = QDir(directory).filePath(kCatalogueConfigFile);
    QFile file(path);
    // A name that is there but no regular file (a link to a share that is not mounted, a pipe,
    // a folder) is refused: falling back to db.mdb would put records into the wrong catalogue.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!info.exists())
        refuse(path, 0,
               QStringLiteral("is not a regular file: it is a link to %1, which does not exist")
                   .arg(info.symLinkTarget()));
    if (!info.isFile())
        refuse(path, 0, QStringLiteral("is not a regular file"));
    if (!file.open(QIODevice::ReadOnly))
        refuse(path, 0, QStringLiteral("cannot be read: %1").arg(file.errorString()));
    const QByteArray bytes = file.read(64 * 1024 + 1);
    if (bytes.size() > 64 * 1024)
        refuse(path, 0, QStringLiteral("is too large for a settings file"));
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) // a byte-order mark, as some editors write
        text.remove(0, 1);
    if (text.contains(QChar::ReplacementCharacter))
        refuse(path, 0, QStringLiteral("is not UTF-8 text"));

    QString section, server;
    int serverLine = 0;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                refuse(path, number, QStringLiteral("a section name must end with ]"));
            section = line.mid(1, line.size() - 2).trimmed();
            if (section != u"catalogue")
                refuse(path, number,
                       QStringLiteral("unknown section [%1]; the only section is [catalogue]").arg(section));
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            refuse(path, number, QStringLiteral("expected key = value"));
        if (section.isEmpty())
            refuse(path, number, QStringLiteral("a key before the section [catalogue]"));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key != u"server")
            refuse(
                path, number,
                QStringLiteral("unknown key \"%1\" in section [catalogue]; the only key is server").arg(key));
        if (serverLine > 0)
            refuse(path, number, QStringLiteral("server is given twice (first on line %1)").arg(serverLine));
        if (value.isEmpty())
            refuse(path, number, QStringLiteral("server has no value"));
        if (const QString fault = PgConnection::ConnectionStringFault(value); !fault.isEmpty())
            refuse(path, number, fault);
        server = value;
        serverLine = number;
    }
    if (server.isEmpty())
        refuse(path, 0, QStringLiteral("no key server in section [catalogue]"));
    return server;
}

QByteArray CatalogueConfigText(const QString &server)
{
    return QStringLiteral(
               "# The catalogue of this program lies on a PostgreSQL server. Passwords belong in\n"
               "# ~/.pgpass or pg_service.conf, never here. Remove this file to use db.mdb again.\n"
               "[catalogue]\n"
               "server = %1\n")
        .arg(server)
        .toUtf8();
}
