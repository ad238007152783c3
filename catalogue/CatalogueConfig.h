#pragma once
// tomariy.conf, the file beside the program that puts the catalogue on a PostgreSQL server:
//
//   [catalogue]
//   server = postgresql://librarian@library-server/catalogue
//
// The file is read strictly: a line it does not understand, an unknown section or key, a key
// given twice, a missing server or a connection string holding a password is refused with the
// file's name and the line. Without the file the catalogue is db.mdb.

#include <QString>

inline const QString kCatalogueConfigFile = QStringLiteral("tomariy.conf");

// The server named by tomariy.conf in `directory`, empty when there is no such file. Throws
// EDatabaseError naming the file and line of the fault.
QString ReadCatalogueServer(const QString &directory);

// The text of a tomariy.conf that names `server`.
QByteArray CatalogueConfigText(const QString &server);
