#pragma once
// Which catalogue a command or window works on, parsed once from what the librarian gave: a
// catalogue file, or the table Main on a PostgreSQL server. Only a postgresql:// or postgres://
// address names a server (or --server CONNINFO, turned into such an address); any other name is
// a file, "a=b.mdb" too.

#include <QString>

class CatalogueAddress {
public:
    // A file path or a server's postgresql:// / postgres:// address. Converting, so that a
    // command's argument becomes an address where it is handed on.
    CatalogueAddress(const QString &given); // NOLINT(google-explicit-constructor)
    static CatalogueAddress Parse(const QString &given) { return CatalogueAddress(given); }
    // libpq's words for a server, as --server gives them; throws Exception for a string libpq
    // cannot read or one that holds a password.
    static CatalogueAddress Server(const QString &connectionString);

    bool IsServer() const { return server_; }
    // The file's path, as given.
    const QString &Path() const { return text_; }
    // The server's postgresql:// address, for libpq.
    const QString &ConnectionString() const { return text_; }
    // What texts name the catalogue by: the path, or the server's address.
    const QString &Text() const { return text_; }

private:
    CatalogueAddress(QString text, bool server) : text_(std::move(text)), server_(server) {}

    QString text_;
    bool server_ = false;
};

class TADOConnection;

// The catalogue open on `connection`: its file's absolute path, or its server (however
// tomariy.conf names it) as a postgresql:// address.
CatalogueAddress CatalogueAddressOf(const TADOConnection &connection);

// A libpq connection string (keywords or an address) written as a postgresql:// address with
// the same settings. Throws Exception for a string libpq cannot read or one that holds a password.
QString ServerAddress(const QString &connectionString);

// A connection string naming the catalogue file at `path`. Read-only goes through SQLite's URI
// parameter mode=ro, so the engine itself refuses any write and replays no journal.
QString CatalogueConnectionString(const QString &path, bool readOnly);
