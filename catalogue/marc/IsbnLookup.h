#pragma once
// Asking other libraries' servers for one book by its ISBN, servers in turn until one gives a
// record, with the record mapped to the catalogue's fields. The tool's fetch and the program's
// ISBN dialog both go through it; each call has connections of its own, so calls may run on
// several threads at once.

#include "catalogue/description/FullerRecord.h"
#include "catalogue/maintenance/ImportTypes.h"

#include <atomic>
#include <memory>
#include <vector>

class ZoomServer;

struct IsbnLookup {
    enum class Outcome { Found, NotFound, Failed, Cancelled };
    Outcome outcome = Outcome::NotFound;
    BookValues values;    // the mapped record, when found
    FullerRecord fuller;  // and its fuller record
    QString server;       // the server that gave it
    QStringList failures; // "server: reason" for each server that failed, found or not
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
