// "Пополнение по ISBN" driven as a librarian drives it, in a real X server: a scanner's digits
// and Enter typed into the window, a real Zebra server answering, a peer that never answers,
// and a server catalogue whose role may not write.

#include "ServiceTestSupport.h"
#include "XServer.h"
#include "app/ServiceMenu.h"
#include "app/Unit1.h"
#include "catalogue/marc/IsbnRequests.h"
#include "platform/application/TApplication.h"
#include "platform/data/TADOTable.h"
#include "service/IsbnIntakeDialog.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestPeers.h"
#include "tests/support/TestServer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

IsbnIntakeDialog *intake()
{
    auto *menu = Form1->findChild<ServiceMenu *>(QStringLiteral("ServiceMenu"));
    return menu ? menu->IsbnIntake() : nullptr;
}

QTableWidget *list()
{
    return intake()->findChild<QTableWidget *>(QStringLiteral("IsbnList"));
}

QString cell(int row, int column)
{
    QTableWidgetItem *item = list()->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

QString state(int row)
{
    return cell(row, IsbnIntakeDialog::StateColumn);
}

QByteArray serviceConfig(const QStringList &servers, int timeout = 5)
{
    QByteArray text = "[service]\n";
    for (const QString &server : servers)
        text += "fetch = " + server.toUtf8() + "\n";
    text += "fetch-timeout = " + QByteArray::number(timeout) + "\n";
    return text;
}

BoxRecorder *recorder = nullptr;
QString BoxTexts()
{
    return recorder ? recorder->Texts().join(u'\n') : QString();
}

// Opens the window with Ctrl+I from the grid, as the librarian does.
void openWithShortcut()
{
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1->DBGrid1, Qt::Key_I, Qt::ControlModifier);
    QTRY_VERIFY2(intake() && intake()->isVisible(), qPrintable(BoxTexts()));
    QVERIFY(QTest::qWaitForWindowActive(intake()));
    QTRY_COMPARE(QApplication::focusWidget(), intake()->findChild<QWidget *>(QStringLiteral("IsbnEdit")));
}

// Three books scanned one after another, as the tests with servers that never answer need.
void scanThreeBooks()
{
    for (const char *isbn : {"9785930933420", "9785969103719", "9785947234923"})
        Scan(QString::fromLatin1(isbn));
}

} // namespace

class IsbnIntakeTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void windowTakesTheScannerAndFocusOrder();
    void russianLayoutIsMappedBack_data();
    void russianLayoutIsMappedBack();
    void scannedBooksAreAskedAndAdded();
    void fullerRecordGoesWithItsBook();
    void authorMarkFromTheLibrarysTable_data();
    void authorMarkFromTheLibrarysTable();
    void silentServerIsNamedInTheTip();
    void closingWhileAskingDoesNotWait();
    void quittingAfterClosingDoesNotWait_data();
    void quittingAfterClosingDoesNotWait();
    void serverCatalogue_data();
    void serverCatalogue();
};

void IsbnIntakeTest::cleanup()
{
    Application->DestroyForms();
    QTRY_COMPARE_WITH_TIMEOUT(IsbnRequests::Pending(), 0, 15000);
}

// The focus starts in the ISBN line, Enter on it is taken as one ISBN and never presses a
// button, an empty line adds nothing, and Tab goes line, list, "Добавить", "Закрыть".
void IsbnIntakeTest::windowTakesTheScannerAndFocusOrder()
{
    TestCatalogue files;
    files.Create();
    files.WriteConfig(serviceConfig({}));
    BoxRecorder boxes;
    recorder = &boxes;
    StartProgramOver(files);
    openWithShortcut();
    QCOMPARE(intake()->windowTitle(), QStringLiteral("Пополнение по ISBN"));
    auto *edit = intake()->findChild<QLineEdit *>(QStringLiteral("IsbnEdit"));
    QCOMPARE(QApplication::focusWidget(), edit);
    QStringList titles;
    for (int c = 0; c < list()->columnCount(); ++c)
        titles.append(list()->horizontalHeaderItem(c)->text());
    QCOMPARE(titles, (QStringList{"ISBN", "Состояние", "Автор", "Название", "Источник"}));

    Scan(QString());
    QCOMPARE(list()->rowCount(), 0);
    Scan(QStringLiteral("978-5-17-054537-8"));
    QCOMPARE(list()->rowCount(), 1);
    QCOMPARE(cell(0, IsbnIntakeDialog::IsbnColumn), QStringLiteral("978-5-17-054537-8"));
    QCOMPARE(state(0), QStringLiteral("неверный ISBN"));
    QVERIFY(list()->item(0, IsbnIntakeDialog::StateColumn)->toolTip().contains(QStringLiteral("7")));
    QVERIFY(edit->text().isEmpty());
    QVERIFY(intake()->isVisible()); // Enter pressed no button
    Scan(QStringLiteral("Война и мир"));
    QCOMPARE(state(1), QStringLiteral("неверный ISBN"));

    const QStringList order{"IsbnList", "AddButton", "CloseButton", "IsbnEdit"};
    for (const QString &next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!intake());
    QVERIFY(boxes.Boxes().empty());
}

void IsbnIntakeTest::russianLayoutIsMappedBack_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("state");
    QTest::newRow("Ч for X") << "0-8044-2957-Ч"
                             << "0-8044-2957-X"
                             << "уже в каталоге";
    QTest::newRow("ч for x") << "080442957ч"
                             << "080442957x"
                             << "уже в каталоге";
    QTest::newRow("digits as they are") << "9780804429573"
                                        << "9780804429573"
                                        << "уже в каталоге";
    // "Ы" is the key of S: mapped back, still no ISBN.
    QTest::newRow("other letters mapped, still refused") << "08044Ы957X"
                                                         << "08044S957X"
                                                         << "неверный ISBN";
}

// A scanner under the Russian layout types the Cyrillic letter of each key: the line reads the
// ISBN as the Latin letters of those keys, so an ISBN-10 ending in X is found in the catalogue.
void IsbnIntakeTest::russianLayoutIsMappedBack()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, state);
    TestCatalogue files;
    files.Create({{"", "", "Автор", "Книга с X", "", "", "", "0-8044-2957-X"}});
    files.WriteConfig(serviceConfig({}));
    BoxRecorder boxes;
    recorder = &boxes;
    StartProgramOver(files);
    openWithShortcut();
    Scan(typed);
    QCOMPARE(list()->rowCount(), 1);
    QCOMPARE(cell(0, IsbnIntakeDialog::IsbnColumn), shown);
    QCOMPARE(::state(0), state);
    QVERIFY(boxes.Boxes().empty());
}

// Three books found on two servers (plain and hyphenated ISBN-10, EAN-13), one the catalogue
// has, one no server has, one misread: "Добавить" stores the found ones in the order scanned,
// each at the end of the view, the last one current, and in the file.
void IsbnIntakeTest::scannedBooksAreAskedAndAdded()
{
    const QString zebra = ZebraAddress();
    if (zebra.isEmpty())
        SKIP_WITHOUT_SERVICE("no Zebra server: run scripts/start-zebra.sh or set TOMARIY_ZEBRA");
    TestCatalogue files;
    files.Create({{"", "", "Есть", "Уже есть", "", "", "", "978-5-17-054537-7"}});
    files.WriteConfig(serviceConfig({zebra + "/marc21", zebra + "/rusmarc"}));
    BoxRecorder boxes;
    recorder = &boxes;
    StartProgramOver(files);
    Form1->ADOTable1->SetIndexFieldNames(QStringLiteral("Название"));
    openWithShortcut();

    Scan(QStringLiteral("5-93093-342-1"));
    Scan(QStringLiteral("5170545371")); // the catalogue's book as an ISBN-10
    Scan(QStringLiteral("9785969103719"));
    Scan(QStringLiteral("9780000000002"));
    Scan(QStringLiteral("978-5-94723-492-3"));
    QCOMPARE(list()->rowCount(), 5);
    QCOMPARE(state(1), QStringLiteral("уже в каталоге"));
    QTRY_COMPARE(state(0), QStringLiteral("найдено"));
    QTRY_COMPARE(state(2), QStringLiteral("найдено"));
    QTRY_COMPARE(state(3), QStringLiteral("не найдено"));
    QTRY_COMPARE(state(4), QStringLiteral("найдено"));
    QCOMPARE(cell(0, IsbnIntakeDialog::SourceColumn), zebra + "/marc21");
    QCOMPARE(cell(2, IsbnIntakeDialog::SourceColumn), zebra + "/rusmarc");
    QVERIFY(!cell(0, IsbnIntakeDialog::TitleColumn).isEmpty());
    const QStringList titles{cell(0, IsbnIntakeDialog::TitleColumn), cell(2, IsbnIntakeDialog::TitleColumn),
                             cell(4, IsbnIntakeDialog::TitleColumn)};

    QTest::mouseClick(intake()->findChild<QPushButton *>(QStringLiteral("AddButton")), Qt::LeftButton);
    for (int row : {0, 2, 4})
        QCOMPARE(state(row), QStringLiteral("добавлено"));
    QVERIFY(boxes.Boxes().empty());
    const std::vector<BookRow> rows = files.Rows();
    QCOMPARE(rows.size(), size_t(4));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rows[size_t(i) + 1][3], titles[i]);
    TADOTable *table = Form1->ADOTable1;
    QCOMPARE(table->RowCount(), 4);
    QCOMPARE(table->RecNo(), 3); // new records at the end of the view, the last one current
    QCOMPARE(table->FieldByName(QStringLiteral("Название"))->AsString(), titles[2]);
    // The fuller records of the books found, under the keys the table gave them (the records
    // the test server holds, as yaz-marcdump lists them).
    const std::vector<QStringList> details = files.DetailsRows();
    QCOMPARE(details.size(), size_t(3));
    QCOMPARE(details[0].join(u'|'),
             QStringLiteral("2|[учеб. пособие для вузов по специальностям <Теплогазоснабжение и "
                            "вентиляция>, <Водоснабжение и водоотведение>]|Т. Н. "
                            "Ильина|<null>|М.|<null>|<null>|<null>"));
    QCOMPARE(details[1].join(u'|'),
             QStringLiteral("3|роман без масок|Руслан Киреев|<null>|Москва|<null>|<null>|<null>"));
    QCOMPARE(details[2].join(u'|'),
             QStringLiteral("4|<null>|Людмила Анн|<null>|СПб. [и др.]|<null>|<null>|<null>"));

    // Added once: a second press and a second scan add nothing.
    QTest::mouseClick(intake()->findChild<QPushButton *>(QStringLiteral("AddButton")), Qt::LeftButton);
    Scan(QStringLiteral("9785930933420"));
    QCOMPARE(state(5), QStringLiteral("уже в каталоге"));
    QCOMPARE(files.Rows().size(), size_t(4));
}

// A book and its fuller record are stored together or not at all: where the catalogue refuses
// the fuller record, the book is refused with it, the box and the row say why, and the view
// and the catalogue are as they were.
void IsbnIntakeTest::fullerRecordGoesWithItsBook()
{
    const QString zebra = ZebraAddress();
    if (zebra.isEmpty())
        SKIP_WITHOUT_SERVICE("no Zebra server: run scripts/start-zebra.sh or set TOMARIY_ZEBRA");
    TestCatalogue files;
    files.Create();
    files.Execute(QStringLiteral("CREATE TRIGGER refuse_details BEFORE INSERT ON Details "
                                 "BEGIN SELECT RAISE(ABORT, 'сведения не принимаются'); END"));
    files.WriteConfig(serviceConfig({zebra + "/rusmarc"}));
    BoxRecorder boxes;
    recorder = &boxes;
    StartProgramOver(files);
    openWithShortcut();
    Scan(QStringLiteral("9785969103719"));
    QTRY_COMPARE(state(0), QStringLiteral("найдено"));
    QTest::mouseClick(intake()->findChild<QPushButton *>(QStringLiteral("AddButton")), Qt::LeftButton);
    QVERIFY2(state(0).contains(QStringLiteral("сведения не принимаются")), qPrintable(state(0)));
    QCOMPARE(boxes.Texts().size(), 1);
    QVERIFY(boxes.Texts()[0].contains(QStringLiteral("сведения не принимаются")));
    QVERIFY(files.Rows().empty());
    QVERIFY(files.DetailsRows().empty());
    QCOMPARE(Form1->ADOTable1->RowCount(), 0);
}

void IsbnIntakeTest::authorMarkFromTheLibrarysTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("mark"); // empty: the book is refused
    QTest::newRow("marked") << QByteArray("# made up for the test\nКи 40\nКир 43\n") << "К43";
    QTest::newRow("a faulty table refuses the book") << QByteArray("Кир 43\nКирь\n") << "";
}

// "Добавить" stores each book with the author mark of the library's table; a table with a faulty
// line is named with its line and nothing is stored.
void IsbnIntakeTest::authorMarkFromTheLibrarysTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, mark);
    const QString zebra = ZebraAddress();
    if (zebra.isEmpty())
        SKIP_WITHOUT_SERVICE("no Zebra server: run scripts/start-zebra.sh or set TOMARIY_ZEBRA");
    TestCatalogue files;
    files.Create();
    files.WriteConfig(serviceConfig({zebra + "/rusmarc"}) + "[labels]\nauthor-table = authors.txt\n");
    {
        QFile file(QDir(files.Directory()).filePath(QStringLiteral("authors.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(table);
    }
    BoxRecorder boxes;
    recorder = &boxes;
    StartProgramOver(files);
    openWithShortcut();
    Scan(QStringLiteral("9785969103719"));
    QTRY_COMPARE(state(0), QStringLiteral("найдено"));
    QTest::mouseClick(intake()->findChild<QPushButton *>(QStringLiteral("AddButton")), Qt::LeftButton);
    if (mark.isEmpty()) {
        QCOMPARE(boxes.Texts().size(), 1);
        QVERIFY2(boxes.Texts()[0].contains(QStringLiteral("authors.txt, строка 2")),
                 qPrintable(boxes.Texts()[0]));
        QVERIFY(files.Rows().empty());
        return;
    }
    QCOMPARE(state(0), QStringLiteral("добавлено"));
    const std::vector<QStringList> marks = files.DetailsRows({QStringLiteral("Знак")});
    QCOMPARE(marks.size(), size_t(1));
    QCOMPARE(marks[0][1], mark);
}

void IsbnIntakeTest::silentServerIsNamedInTheTip()
{
    const SilentPeer peer;
    const QString silent = QStringLiteral("127.0.0.1:%1/db").arg(peer.Port());
    TestCatalogue files;
    files.Create();
    files.WriteConfig(serviceConfig({silent}, 1));
    BoxRecorder boxes;
    recorder = &boxes;
    StartProgramOver(files);
    openWithShortcut();
    Scan(QStringLiteral("9785930933420"));
    QCOMPARE(state(0), QStringLiteral("ищется"));
    QTRY_COMPARE_WITH_TIMEOUT(state(0), QStringLiteral("сервер не отвечает"), 10000);
    const QString tip = list()->item(0, IsbnIntakeDialog::StateColumn)->toolTip();
    QVERIFY2(tip.startsWith(silent + ": "), qPrintable(tip));
    QVERIFY(files.Rows().empty());
}

// Escape while servers are asked closes the window at once; the answers that come later are
// dropped without harm, and the main window takes input meanwhile.
void IsbnIntakeTest::closingWhileAskingDoesNotWait()
{
    const SilentPeer peer;
    TestCatalogue files;
    files.Create();
    // Ten minutes for the silent server: only a cancel that reaches the waiting lookups lets
    // them end within the test's own waits below.
    files.WriteConfig(serviceConfig({QStringLiteral("127.0.0.1:%1/db").arg(peer.Port())}, 600));
    BoxRecorder boxes;
    recorder = &boxes;
    StartProgramOver(files);
    openWithShortcut();
    scanThreeBooks();
    QCOMPARE(state(2), QStringLiteral("ищется"));
    QVERIFY(IsbnRequests::Pending() > 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!intake());
    QTRY_COMPARE_WITH_TIMEOUT(IsbnRequests::Pending(), 0, 15000);
    Form1->ADOTable1->Append();
    Form1->ADOTable1->FieldByName(QStringLiteral("Название"))->SetAsString(QStringLiteral("Набрано"));
    Form1->ADOTable1->Post();
    QCOMPARE(files.Rows().size(), size_t(1));
    QVERIFY(boxes.Boxes().empty());
}

void IsbnIntakeTest::quittingAfterClosingDoesNotWait_data()
{
    QTest::addColumn<bool>("sruFirst");
    QTest::addColumn<bool>("sruDribbles");
    QTest::newRow("silent SRU, then silent Z39.50") << true << false;
    QTest::newRow("dribbling SRU, then silent Z39.50") << true << true;
    QTest::newRow("silent Z39.50, then silent SRU") << false << false;
}

// The ISBN window is closed while every lookup waits on a server that never finishes its
// answer, and then the main window: the program's windows go, and the lookups (which the
// application's end waits for) end well within the test's wait, long before their deadline.
void IsbnIntakeTest::quittingAfterClosingDoesNotWait()
{
    QFETCH(bool, sruFirst);
    QFETCH(bool, sruDribbles);
    const SilentPeer silentZ3950;
    const SilentPeer silentSru;
    DribblingPeer dribblingSru("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n<?xml");
    const QString z3950 = QStringLiteral("127.0.0.1:%1/db").arg(silentZ3950.Port());
    const QString sru =
        QStringLiteral("http://127.0.0.1:%1/db").arg(sruDribbles ? dribblingSru.Port() : silentSru.Port());
    TestCatalogue files;
    files.Create();
    files.WriteConfig(serviceConfig(sruFirst ? QStringList{sru, z3950} : QStringList{z3950, sru}, 600));
    BoxRecorder boxes;
    recorder = &boxes;
    StartProgramOver(files);
    openWithShortcut();
    scanThreeBooks();
    if (sruDribbles)
        dribblingSru.WaitForClient();
    QCOMPARE(state(0), QStringLiteral("ищется"));
    QCOMPARE(IsbnRequests::Pending(), 3);

    QTest::mouseClick(intake()->findChild<QPushButton *>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QVERIFY(!intake()->isVisible());
    QVERIFY(Form1->close());
    Application->DestroyForms();
    QVERIFY(!Form1);
    const QWidgetList left = QApplication::topLevelWidgets();
    QVERIFY2(std::none_of(left.begin(), left.end(), [](QWidget *w) { return w->isVisible(); }),
             qPrintable(left.value(0) ? left.value(0)->objectName() : QString()));
    QTRY_COMPARE_WITH_TIMEOUT(IsbnRequests::Pending(), 0, 5000);
    QVERIFY(boxes.Boxes().empty());
}

void IsbnIntakeTest::serverCatalogue_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("stored");
    QTest::newRow("librarian") << "librarian" << true;
    QTest::newRow("reader") << "reader" << false;
}

// On a server the records go to the server through the catalogue writer; the reader's refusal
// is shown in the usual box once, and each row reads it.
void IsbnIntakeTest::serverCatalogue()
{
    QFETCH(QString, role);
    QFETCH(bool, stored);
    const QString zebra = ZebraAddress();
    if (zebra.isEmpty())
        SKIP_WITHOUT_SERVICE("no Zebra server: run scripts/start-zebra.sh or set TOMARIY_ZEBRA");
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestServer server;
    TestCatalogue files;
    files.WriteConfig("[catalogue]\nserver = " + server.Url(role).toUtf8() + "\n\n" +
                      serviceConfig({zebra + "/marc21"}));
    BoxRecorder boxes;
    recorder = &boxes;
    StartProgramOver(files);
    QVERIFY(Form1->ADOTable1->Active());
    openWithShortcut();
    QVERIFY2(boxes.Boxes().empty(), qPrintable(boxes.Texts().join(u'\n')));
    Scan(QStringLiteral("5930933421"));
    Scan(QStringLiteral("9785947234923"));
    QTRY_COMPARE(state(0), QStringLiteral("найдено"));
    QTRY_COMPARE(state(1), QStringLiteral("найдено"));
    QTest::mouseClick(intake()->findChild<QPushButton *>(QStringLiteral("AddButton")), Qt::LeftButton);
    if (stored) {
        QCOMPARE(state(0), QStringLiteral("добавлено"));
        QCOMPARE(state(1), QStringLiteral("добавлено"));
        QCOMPARE(server.Rows().size(), size_t(2));
        QVERIFY(boxes.Boxes().empty());
        // The view learnt of them as of other workstations' records, the last one current.
        QCOMPARE(Form1->ADOTable1->RowCount(), 2);
        QCOMPARE(Form1->ADOTable1->RecNo(), 1);
        QCOMPARE(Form1->ADOTable1->FieldByName(QStringLiteral("Название"))->AsString(),
                 cell(1, IsbnIntakeDialog::TitleColumn));
        return;
    }
    // The writer refuses the role once, before any book, in the usual box; every row reads it.
    QCOMPARE(boxes.Texts().size(), 1);
    QVERIFY2(state(0).contains(QStringLiteral("reader")), qPrintable(state(0)));
    QVERIFY(boxes.Texts()[0].startsWith(state(0)));
    QCOMPARE(state(1), state(0));
    QVERIFY(server.Rows().empty());
    QCOMPARE(Form1->ADOTable1->RowCount(), 0);
    QCOMPARE(Form1->ADOTable1->State(), dsBrowse);
}

SERVICE_WINDOW_TEST_MAIN(IsbnIntakeTest)
#include "tst_isbnintake.moc"
