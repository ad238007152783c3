#pragma once
// Asking other libraries' servers for one book by its ISBN, servers in turn until one gives a
// record, with the record mapped to the catalogue's fields. The tool's fetch and the program's
// ISBN dialog both go through it; each call has connections of its own, so calls may run on
// several threads at once.

#include "catalogue/ImportTypes.h"
#include "catalogue/description/FullerRecord.h"

#include <atomic>
#include <memory>
#include <vector>

class ZoomServer;

// What went wrong with one server in a lookup.
struct ServerFailure {
    QString server; // the target asked; empty when the lookup failed before any server
    QString reason; // in the tool's language
    // "server: reason", as the librarian reads it.
    QString Text() const;
};

// The failures' texts joined by `separator`.
QString FailuresText(const std::vector<ServerFailure> &failures, const QString &separator);

// A record found is checked before it is handed on: one whose ISBNs do not include the one
// asked is another book and is refused as that server's failure; one without an ISBN is given
// the one asked; bidirectional formatting characters, which would show a value reversed, are
// taken out; text that was not valid in its character set is noted.
struct IsbnLookup {
    enum class Outcome { Found, NotFound, Failed, Cancelled };
    Outcome outcome = Outcome::NotFound;
    BookValues values;                   // the mapped record, when found
    FullerRecord fuller;                 // and its fuller record
    QString server;                      // the server that gave it
    QStringList notes;                   // what was mended in the record found
    std::vector<ServerFailure> failures; // each server that failed, found or not
};

// Asks `servers` (Z39.50 "host:port/database" or SRU base URLs) in turn for `isbn` (13 digits),
// giving each at most `timeoutSeconds`. Setting `*cancel` (which may be null) stops the asking;
// the outcome is then Cancelled.
IsbnLookup LookUpIsbn(const QString &isbn, const QStringList &servers, int timeoutSeconds,
                      const std::atomic<bool> *cancel = nullptr);

// The same over servers already connected, kept from one ISBN to the next (a server that could
// not be reached is then not asked again).
IsbnLookup AskInTurn(std::vector<std::unique_ptr<ZoomServer>> &servers, const QString &isbn,
                     const std::atomic<bool> *cancel = nullptr);
