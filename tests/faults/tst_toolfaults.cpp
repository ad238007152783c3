// The companion tool against a server process that stops answering while the machine still
// does: every command that works on a server gives it up as the program does (2 s after the
// statement timeout of 10 s), says so, and leaves the catalogue as it was, so that a stuck
// daily backup never holds on into the next day.

#include "platform/data/postgres/PgConnection.h"
#include "tests/support/MissingService.h"
#include "tests/support/SampleBooks.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {

// The server processes stopped (SIGSTOP) for the life of this object, and let go on again
// however the test ends.
class FrozenProcesses {
public:
    ~FrozenProcesses()
    {
        for (int pid : frozen_)
            ::kill(pid, SIGCONT);
    }
    bool Freeze(int pid)
    {
        if (frozen_.contains(pid) || ::kill(pid, SIGSTOP) != 0)
            return false;
        frozen_.insert(pid);
        return true;
    }
    qsizetype Count() const { return frozen_.size(); }

private:
    QSet<int> frozen_;
};

} // namespace

class ToolFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyServerCommandGivesUpAFrozenServerProcess();
};

void ToolFaultsTest::initTestCase()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
}

// Each command's server process is stopped while it waits for a lock the test holds, where the
// server's own lock and statement timeouts can no longer act; the commands run side by side.
void ToolFaultsTest::everyServerCommandGivesUpAFrozenServerProcess()
{
    TestServer server(TwoBooks());
    TestCatalogue files;
    files.Create(ThreeBooks());
    const QString work = files.Directory();
    QFile csv(work + QStringLiteral("/books.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly) && csv.write("Автор,Название\nЧехов,Степь\n") > 0);
    csv.close();
    const QString address = server.Address();
    const QList<QStringList> commands = {
        {"backup", address, "--folder", work + "/backups"}, {"check", address},
        {"export-csv", address, work + "/out.csv"},         {"import-csv", address, csv.fileName()},
        {"restore", files.DatabasePath(), address},         {"copy", files.DatabasePath(), address},
    };

    const std::vector<BookRow> before = server.Rows();
    PgConnection holder(server.AdminUrl(), PgSessionLimits{});
    holder.ExecuteScript(QStringLiteral("BEGIN; LOCK TABLE \"Main\" IN ACCESS EXCLUSIVE MODE"));
    PgConnection watcher(server.AdminUrl(), PgSessionLimits{});
    FrozenProcesses frozen;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QStringList &arguments : commands) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(work);
        process->start(QStringLiteral(TOOL_PATH), arguments);
        QVERIFY(process->waitForStarted());
        runs.push_back(std::move(process));
    }
    // Each stopped as soon as it waits for the lock, well before the server's lock timeout (5 s).
    QElapsedTimer looking;
    looking.start();
    while (frozen.Count() < commands.size() && looking.elapsed() < 4000) {
        const PgResult waiting = watcher.Execute(
            QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = 'tomariy-catalogue' "
                           "AND wait_event_type = 'Lock'"));
        for (int row = 0; row < waiting.Rows(); ++row)
            frozen.Freeze(waiting.Text(row, 0).toInt());
        QTest::qWait(20);
    }
    QCOMPARE(frozen.Count(), commands.size());

    for (size_t i = 0; i < runs.size(); ++i) {
        QProcess &run = *runs[i];
        // The deadline is 12 s from the statement; a minute is a generous bound for it.
        const bool finished = run.waitForFinished(60000);
        if (!finished)
            run.kill();
        const QString err = QString::fromUtf8(run.readAllStandardError());
        QVERIFY2(finished, qPrintable(commands[i].join(' ') + QStringLiteral(": still waiting")));
        QVERIFY2(run.exitCode() == 1 && err.contains(QStringLiteral("сервер не ответил за 12 с")),
                 qPrintable(commands[i].join(' ') + QStringLiteral(": ") + err));
    }
    holder.ExecuteScript(QStringLiteral("ROLLBACK"));
    QCOMPARE(server.Rows(), before);
    QVERIFY(!QFile::exists(work + QStringLiteral("/out.csv")));
}

QTEST_GUILESS_MAIN(ToolFaultsTest)
#include "tst_toolfaults.moc"
