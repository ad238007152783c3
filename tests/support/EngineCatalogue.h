#pragma once
// One catalogue for a suite that runs each test against both engines: the given records in a
// file of its own or in a database of its own on the test server, opened as a store, and SQL run
// on it as its owner, as another program (or a tamperer) would write.

#include "catalogue/store/CatalogueStore.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServer.h"

#include <memory>

class EngineCatalogue {
public:
    EngineCatalogue(bool onServer, const std::vector<BookRow> &rows);

    QString Address(const QString &role = QStringLiteral("librarian")) const;
    std::unique_ptr<CatalogueStore> Open(const QString &role = QStringLiteral("librarian")) const;
    void Execute(const QString &sql) const;
    // The same, where the database may refuse it: its refusal, or "<no failure>".
    QString Refusal(const QString &sql) const;
    TestServer *Server() const { return server_.get(); }
    const TestCatalogue &File() const { return file_; }

private:
    TestCatalogue file_;
    std::unique_ptr<TestServer> server_;
};

// The column onServer of a test's data, with the rows "file" and "server".
void AddEngineRows();

#define SKIP_UNLESS_ENGINE(onServer)                                                                         \
    if ((onServer) && !TestServer::Available())                                                              \
    SKIP_WITHOUT_SERVICE(TestServer::MissingText())
