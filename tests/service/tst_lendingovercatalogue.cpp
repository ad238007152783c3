// "Выдача и возврат" opened by F9 in the program's main window over the catalogue's own store, in
// a real X server: over a catalogue file and over the test server as librarian, a card and a
// copy scanned by keys, and the loan read back from the catalogue by the store; the server's
// reader role gets a box saying who may lend, and no desk.

#include "ServiceTestSupport.h"
#include "XServer.h"
#include "app/Unit1.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/LendingStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/application/TApplication.h"
#include "service/lending/LendingDeskDialog.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"

#include <QLineEdit>
#include <QtTest>

namespace {

const std::vector<BookRow> kBooks = {
    {"", "", "Толстой Л. Н.", "Война и мир", "", "1869", "", ""},
    {"", "", "Пушкин А. С.", "Евгений Онегин", "", "1833", "", ""},
};

// Copies 1 and 2 of «Война и мир» and the reader Иванова (R000001), stored through the store.
qint64 stockCatalogue(const QString &address)
{
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(address));
    ReceiptHeader header;
    header.date = QDate(2027, 1, 2);
    header.source = QStringLiteral("дар");
    ReceiptItem item;
    item.line = 2, item.book = 1, item.count = 2, item.price = Money::FromKopecks(35000);
    StoreReceipt(*store, header, {item});
    Reader reader;
    reader.card = QStringLiteral("R000001");
    reader.surname = QStringLiteral("Иванова");
    reader.name = QStringLiteral("Мария");
    reader.group = QStringLiteral("5А");
    const std::unique_ptr<StoreTransaction> transaction = store->Begin();
    const qint64 id = store->Lending().AddReaders({reader})[0].id;
    transaction->Commit();
    return id;
}

void pressF9()
{
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1->DBGrid1, Qt::Key_F9);
}

} // namespace

class LendingOverCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void loanStoredInTheCatalogue_data();
    void loanStoredInTheCatalogue();
    void readerRoleGetsNoDesk();

private:
    // The catalogue of kBooks in `files_`, or on a test server named by its tomariy.conf as
    // `role`; returns the address the store opens.
    QString catalogue(bool onServer, const QString &role = QStringLiteral("librarian"));

    std::unique_ptr<TestCatalogue> files_;
    std::unique_ptr<TestServer> server_;
};

QString LendingOverCatalogueTest::catalogue(bool onServer, const QString &role)
{
    files_ = std::make_unique<TestCatalogue>();
    if (!onServer) {
        files_->Create(kBooks);
        files_->WriteConfig("[service]\n");
        return files_->DatabasePath();
    }
    server_ = std::make_unique<TestServer>(kBooks);
    files_->WriteConfig("[catalogue]\nserver = " + server_->Url(role).toUtf8() + "\n[service]\n");
    return server_->Address();
}

void LendingOverCatalogueTest::cleanup()
{
    QVERIFY(AllModalStepsRan());
    Application->DestroyForms();
    server_.reset();
    files_.reset();
}

void LendingOverCatalogueTest::loanStoredInTheCatalogue_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server, librarian") << true;
}

void LendingOverCatalogueTest::loanStoredInTheCatalogue()
{
    QFETCH(bool, onServer);
    if (onServer && !TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const QString address = catalogue(onServer);
    const qint64 reader = stockCatalogue(address);
    BoxRecorder boxes;
    StartProgramOver(*files_);
    QString answer;
    WhenModal(QStringLiteral("LendingDeskDialog"), [&answer](QWidget *desk) {
        QTRY_VERIFY(desk->findChild<QLineEdit *>(QStringLiteral("scanEdit"))->hasFocus());
        Scan(QStringLiteral("R000001"));
        Scan(QStringLiteral("2"));
        answer = static_cast<LendingDeskDialog *>(desk)->Answers().value(0);
        desk->close();
    });
    pressF9();
    QVERIFY(AllModalStepsRan());
    QVERIFY2(boxes.Boxes().empty(), qPrintable(boxes.Texts().join(u'\n')));
    QVERIFY2(answer.startsWith(QStringLiteral("Выдано: инв. № 2 «Война и мир» — Иванова М.")),
             qPrintable(answer));

    const std::vector<Loan> loans = OpenCatalogueStore(CatalogueAddress(address))->Lending().Loans();
    QCOMPARE(loans.size(), size_t(1));
    QCOMPARE(loans[0].copy, qint64(2));
    QCOMPARE(loans[0].reader, reader);
    QCOMPARE(loans[0].issued, QDate::currentDate());
    QVERIFY(loans[0].IsOut());
}

void LendingOverCatalogueTest::readerRoleGetsNoDesk()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    catalogue(true, QStringLiteral("reader"));
    stockCatalogue(server_->Address());
    BoxRecorder boxes;
    StartProgramOver(*files_);
    pressF9();
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(boxes.Boxes().size(), size_t(1));
    QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Выдача и возврат"));
    QVERIFY2(boxes.Boxes()[0].text.contains(QStringLiteral("это может только библиотекарь")),
             qPrintable(boxes.Boxes()[0].text));
    QVERIFY(OpenCatalogueStore(CatalogueAddress(server_->Address()))->Lending().Loans().empty());
}

SERVICE_WINDOW_TEST_MAIN(LendingOverCatalogueTest)
#include "tst_lendingovercatalogue.moc"
