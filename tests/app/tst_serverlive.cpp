// Other workstations' changes, live, inside one program: the main window's table follows what
// another workstation stores on the server within two seconds, keeps the record being edited
// for its own store to find the conflict, takes a long run of changes in several polls, and
// shows a reader (or a standby) " — только чтение" in the caption. Several real programs side
// by side, a standby among them, are in tst_readingroom.

#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/CatalogueConfig.h"
#include "catalogue/CatalogueServer.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/data/postgres/PgConnection.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <csignal>

namespace {

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2)", "Толстой Л. Н.", "Война и мир", "Эксмо", "2003", "100", ""},
    {"821.161.1", "84(2)", "Пушкин А. С.", "Евгений Онегин", "АСТ", "1998", "20", ""},
    {"94(47)", "63.3", "Ключевский В. О.", "Курс русской истории", "Мысль", "1987", "", ""},
};
constexpr int kAuthor = 3;
// A store at one workstation shows at the others within this time.
constexpr int kWithinMs = 2000;

QStringList authorsOf(const TADOTable &table)
{
    QStringList list;
    for (int row = 0; row < table.RowCount(); ++row)
        list.append(table.DisplayText(row, kAuthor));
    return list;
}

// A workstation that follows the server's changes, opened the way the main window opens it.
struct FollowingDesk : CatalogueView {
    explicit FollowingDesk(const TestCatalogue &files) : CatalogueView(files, false)
    {
        FollowOtherWorkstations(table);
        table.Open();
    }
    QStringList authors() const { return authorsOf(table); }
};

// Counts the timer events of every object of the program while it lives.
class TimerEventCount : public QObject {
public:
    TimerEventCount() { QCoreApplication::instance()->installEventFilter(this); }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count_ += event->type() == QEvent::Timer;
        return false;
    }

private:
    int count_ = 0;
};

void setAuthor(TADOTable &table, const QString &author)
{
    table.FieldByName(QStringLiteral("Автор"))->SetAsString(author);
}

void cataloguerStoresAnAuthor(const TestCatalogue &files, const QString &author)
{
    CatalogueView cataloguer(files);
    cataloguer.table.Edit();
    setAuthor(cataloguer.table, author);
    cataloguer.table.Post();
}

} // namespace

class ServerLiveTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void anotherWorkstationsStoresShow();
    void recordBeingEditedKeepsItsEditAndConflict();
    void aLongRunOfChangesComesWhole();
    void aPollInFlightWaitsOnTheSocket();
    void catalogueWithoutACounterOpensAsBefore();
    void captionOfAReader_data();
    void captionOfAReader();
};

void ServerLiveTest::initTestCase()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestCatalogue::SetOnServer(true);
}

void ServerLiveTest::cleanup()
{
    Application->DestroyForms();
}

void ServerLiveTest::anotherWorkstationsStoresShow()
{
    TestCatalogue files;
    files.Create(kBooks);
    FollowingDesk desk(files);
    desk.table.SetRecNo(1);
    CatalogueView cataloguer(files);

    cataloguer.table.Edit();
    setAuthor(cataloguer.table, QStringLiteral("Толстой Лев Николаевич"));
    cataloguer.table.Post();
    cataloguer.table.Append();
    setAuthor(cataloguer.table, QStringLiteral("Чехов А. П."));
    cataloguer.table.Post();
    QTRY_COMPARE_WITH_TIMEOUT(
        desk.authors(),
        QStringList({"Толстой Лев Николаевич", "Пушкин А. С.", "Ключевский В. О.", "Чехов А. П."}),
        kWithinMs);

    // The current record deleted elsewhere: the next one becomes current.
    cataloguer.table.SetRecNo(1);
    cataloguer.table.Delete();
    QTRY_COMPARE_WITH_TIMEOUT(desk.authors(),
                              QStringList({"Толстой Лев Николаевич", "Ключевский В. О.", "Чехов А. П."}),
                              kWithinMs);
    QCOMPARE(desk.table.RecNo(), 1);
    QCOMPARE(desk.table.FieldByName(QStringLiteral("Автор"))->AsString(), QStringLiteral("Ключевский В. О."));
}

// The record being edited is left as the librarian typed it; its store then finds the other
// workstation's change as today, and once the edit is cancelled the record shows what is stored.
void ServerLiveTest::recordBeingEditedKeepsItsEditAndConflict()
{
    TestCatalogue files;
    files.Create(kBooks);
    FollowingDesk desk(files);
    desk.table.Edit();
    setAuthor(desk.table, QStringLiteral("Моя правка"));
    CatalogueView cataloguer(files);
    cataloguer.table.Edit();
    setAuthor(cataloguer.table, QStringLiteral("Их правка"));
    cataloguer.table.Post();
    cataloguer.table.Last();
    cataloguer.table.Edit();
    setAuthor(cataloguer.table, QStringLiteral("Ключевский Василий"));
    cataloguer.table.Post();

    QTRY_COMPARE_WITH_TIMEOUT(desk.authors().value(2), QStringLiteral("Ключевский Василий"), kWithinMs);
    QCOMPARE(desk.table.State(), dsEdit);
    QCOMPARE(desk.authors().value(0), QStringLiteral("Моя правка"));
    const QString refusal = FailureOf([&] { desk.table.Post(); });
    QVERIFY2(refusal.startsWith(QStringLiteral("Запись изменена или удалена на другом рабочем месте")),
             qPrintable(refusal));
    QCOMPARE(desk.table.State(), dsEdit);
    QCOMPARE(desk.authors().value(0), QStringLiteral("Моя правка"));

    desk.table.Cancel();
    QTRY_COMPARE_WITH_TIMEOUT(desk.authors().value(0), QStringLiteral("Их правка"), kWithinMs);
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Их правка"));
}

// A whole catalogue copied in at once comes in several polls, every record of it.
void ServerLiveTest::aLongRunOfChangesComesWhole()
{
    TestCatalogue files;
    files.Create(kBooks);
    FollowingDesk desk(files);
    files.Server()->Execute(
        QStringLiteral("INSERT INTO \"Main\" (\"Автор\", \"Название\") "
                       "SELECT 'Автор ' || n, 'Книга ' || n FROM generate_series(1, 12000) n"));
    QTRY_COMPARE_WITH_TIMEOUT(desk.table.RecordCount(), 12003, 4 * kWithinMs);
    QCOMPARE(desk.authors().value(12002), QStringLiteral("Автор 12000"));
}

// A poll the server is slow to answer is read when its answer arrives: meanwhile the window's
// thread is not woken over and over to look for it, and the answer, once there, is taken.
void ServerLiveTest::aPollInFlightWaitsOnTheSocket()
{
    TestCatalogue files;
    files.Create(kBooks);
    FollowingDesk desk(files);
    PgConnection admin(files.Server()->AdminUrl(), PgSessionLimits{});
    const QByteArray mainProcess = QByteArray::number(desk.connection.ServerConnection()->ServerProcessId());
    // The feed's own connection, once it has polled.
    const QString feedProcess = QStringLiteral(
        "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
        "AND pid <> $1::int AND query LIKE '%MainChanges%'");
    QTRY_VERIFY_WITH_TIMEOUT(admin.Execute(feedProcess, {QByteArrayView(mainProcess)}).Rows() == 1,
                             kWithinMs);
    const int feed = admin.Execute(feedProcess, {QByteArrayView(mainProcess)}).Text(0, 0).toInt();

    QVERIFY(::kill(feed, SIGSTOP) == 0);
    cataloguerStoresAnAuthor(files, QStringLiteral("Толстой Лев"));
    TimerEventCount timers;
    QTest::qWait(1500); // a poll falls into the pause and waits for its answer
    const int wakeUps = timers.Count();
    ::kill(feed, SIGCONT);
    QVERIFY2(wakeUps <= 3, qPrintable(QString::number(wakeUps)));
    QTRY_COMPARE_WITH_TIMEOUT(desk.authors().value(0), QStringLiteral("Толстой Лев"), kWithinMs);
}

void ServerLiveTest::catalogueWithoutACounterOpensAsBefore()
{
    TestCatalogue files;
    files.Create(kBooks);
    files.Server()->Execute(
        QStringLiteral("DROP FUNCTION note_main_changes() CASCADE; DROP TABLE \"MainChanges\""));
    FollowingDesk desk(files);
    QCOMPARE(desk.table.State(), dsBrowse);
    QCOMPARE(desk.table.RecordCount(), 3);
    desk.table.Edit();
    setAuthor(desk.table, QStringLiteral("Толстой Лев"));
    desk.table.Post();
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Толстой Лев"));
}

void ServerLiveTest::captionOfAReader_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("caption");
    QTest::newRow("librarian") << kLibrarianRole << "TEV База данных \"Томарий\"";
    QTest::newRow("reader") << kReaderRole << "TEV База данных \"Томарий\" — только чтение";
}

// Nothing else of the window changes: the same menus, buttons and records.
void ServerLiveTest::captionOfAReader()
{
    QFETCH(QString, role);
    QFETCH(QString, caption);
    TestCatalogue files;
    files.Create(kBooks);
    files.WriteConfig(CatalogueConfigText(files.Server()->Url(role)));
    BoxRecorder boxes;
    Application->SetProgramDir(files.Directory());
    StartProgram(*Application);
    Form1->show();
    QCOMPARE(Form1->windowTitle(), caption);
    QVERIFY(boxes.Texts().isEmpty());
    QCOMPARE(Form1->ADOTable1->RecordCount(), 3);
    QCOMPARE(Form1->DBGrid1->ColumnCount(), 8);
    QCOMPARE(Form1->ADOTable1->CanModify(), role == kLibrarianRole);
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    ServerLiveTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_serverlive.moc"
