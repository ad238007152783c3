#include "CatalogueAddress.h"

#include "platform/data/ConnectionString.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/postgres/PgConnection.h"
#include "platform/failure/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

bool isServerAddress(const QString &given)
{
    return given.startsWith(QLatin1String("postgresql://")) || given.startsWith(QLatin1String("postgres://"));
}

} // namespace

CatalogueAddress::CatalogueAddress(const QString &given) : text_(given), server_(isServerAddress(given)) {}

CatalogueAddress CatalogueAddress::Server(const QString &connectionString)
{
    return CatalogueAddress(ServerAddress(connectionString), true);
}

CatalogueAddress CatalogueAddressOf(const TADOConnection &connection)
{
    if (!connection.Server.isEmpty())
        return CatalogueAddress::Server(connection.Server);
    return CatalogueAddress(
        QDir::current().absoluteFilePath(ConnectionString::Parse(connection.ConnectionString).DataSource()));
}

QString ServerAddress(const QString &connectionString)
{
    if (isServerAddress(connectionString))
        return connectionString;
    if (const QString fault = PgConnection::ConnectionStringFault(connectionString); !fault.isEmpty())
        throw Exception(fault);
    QStringList parameters;
    // Each value is percent-encoded so that a separator inside it cannot split the address: the
    // pair dbname and a&b is written dbname=a%26b.
    for (const auto &[keyword, value] :
         PgConnectionOptions(connectionString).value_or(std::vector<std::pair<QString, QString>>{}))
        parameters.append(keyword + u'=' + QString::fromUtf8(QUrl::toPercentEncoding(value)));
    return QStringLiteral("postgresql://?") + parameters.join(u'&');
}

QString CatalogueConnectionString(const QString &path, bool readOnly)
{
    QString source = QFileInfo(path).absoluteFilePath();
    // Encoding the path keeps a ? or # in a file name from ending it early, before the real
    // ?mode=ro.
    if (readOnly)
        source = QUrl::fromLocalFile(source).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
    // The source stands between double quotes, so a quote inside it is doubled to stay part of the
    // value.
    source.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("Data Source=\"%1\"").arg(source);
}
