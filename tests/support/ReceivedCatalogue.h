#pragma once
// A catalogue for the tool's suites of the books of account: TwoBooks (keys 1 and 2) and one
// batch received by the tool itself, in a file or on the test server: inventory numbers 1500 and
// 1501 of book 1 at the абонемент at 350,00, and 1502 of book 2 at 911,48 with no place.

#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServer.h"

#include <QString>
#include <memory>

class ReceivedCatalogue {
public:
    // Writes the batch's items as items.csv in `folder` and receives it with the tool at `tool`
    // on 10.01.2027; ends the test run when the tool refuses.
    ReceivedCatalogue(bool onServer, const QString &tool, const QString &folder);

    // The file's path or the server's address, as the tool takes it.
    QString Address() const { return server_ ? server_->Address() : file_->DatabasePath(); }
    TestCatalogue *File() const { return file_.get(); }

private:
    std::unique_ptr<TestCatalogue> file_;
    std::unique_ptr<TestServer> server_;
};
