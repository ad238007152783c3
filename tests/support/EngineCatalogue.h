#pragma once
// One catalogue holding TwoBooks (keys 1 and 2), in a file or on the test server, for the
// suites of the catalogue store that run the same case on both engines.

#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServer.h"

#include <QString>
#include <memory>

class CatalogueStore;

// The rows "file" and "server" of a bool column "onServer", for a case run on both engines.
void AddEngineRows();

// Skips the server's row when the test server is not running (SKIP_WITHOUT_SERVICE).
#define SKIP_UNLESS_ENGINE(onServer)                                                                         \
    if ((onServer) && !TestServer::Available())                                                              \
    SKIP_WITHOUT_SERVICE(TestServer::MissingText())

class EngineCatalogue {
public:
    explicit EngineCatalogue(bool onServer);
    ~EngineCatalogue();

    QString Address(const QString &role = QStringLiteral("librarian")) const;
    std::unique_ptr<CatalogueStore> Open(const QString &role = QStringLiteral("librarian")) const;
    // SQL as the owner of the catalogue, for another program's (or a tamperer's) change.
    void Execute(const QString &sql) const;
    // The same, where the database may refuse it: its refusal, or "<no failure>".
    QString Refusal(const QString &sql) const;
    TestServer *Server() const { return server_.get(); }

private:
    TestCatalogue file_;
    std::unique_ptr<TestServer> server_;
};
