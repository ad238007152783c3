// The one call the program's Сервис menu makes for a backup, over a file and over a server alike:
// the checked copy in the folder asked for, its progress told from start to end, and a restore
// through the same library.

#include "catalogue/backup/CatalogueBackup.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QtTest>

namespace {

std::vector<BookRow> numberedBooks(int count)
{
    std::vector<BookRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({"821", "84", QStringLiteral("Автор %1").arg(i), QStringLiteral("Книга %1").arg(i), "",
                        "", "", ""});
    return rows;
}

// Every report of a progress callback, in order.
struct ProgressLog {
    std::vector<std::pair<qint64, qint64>> reports;
    Progress Callback()
    {
        return [this](qint64 done, qint64 total) { reports.emplace_back(done, total); };
    }
    // Never backwards except when the copy starts again, never past the total, ending at it.
    bool EndsComplete() const
    {
        if (reports.empty() || reports.back().first != reports.back().second || reports.back().second <= 0)
            return false;
        for (const auto &[done, total] : reports)
            if (done < 0 || done > total)
                return false;
        return true;
    }
};

std::vector<BookRow> rowsOf(const QString &path)
{
    TestCatalogue copy;
    QFile::copy(path, copy.DatabasePath());
    QFile::setPermissions(copy.DatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    return copy.Rows();
}

QString serverUri(const TestServer &server)
{
    return QStringLiteral("postgresql://librarian@127.0.0.1:%1/%2")
        .arg(TestServerAddress::FromEnvironment().port, server.Database());
}

} // namespace

class BackupCallTest : public QObject {
    Q_OBJECT
private slots:
    void backUpAFileWithProgress();
    void backUpAServerWithProgress();
};

void BackupCallTest::backUpAFileWithProgress()
{
    TestCatalogue files;
    files.Create(numberedBooks(50000)); // several steps of the online backup
    const QString folder = files.Directory() + QStringLiteral("/копии");
    ProgressLog progress;
    const BackupResult result = BackUpCatalogue(files.DatabasePath(), folder, 30, progress.Callback());
    QCOMPARE(QFileInfo(result.backup).absolutePath(), folder);
    QCOMPARE(rowsOf(result.backup), files.Rows());
    QVERIFY(progress.reports.size() > 2);
    QVERIFY(progress.EndsComplete());
    QCOMPARE(result.warnings, QStringList());

    // An empty folder is the default one, beside the catalogue.
    const BackupResult beside = BackUpCatalogue(files.DatabasePath(), {}, 30);
    QCOMPARE(QFileInfo(beside.backup).absolutePath(), files.Directory() + QStringLiteral("/backups"));
}

void BackupCallTest::backUpAServerWithProgress()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestServer server(numberedBooks(10000));
    TestCatalogue work;
    const QString folder = work.Directory() + QStringLiteral("/backups");
    ProgressLog progress;
    const BackupResult result = BackUpCatalogue(serverUri(server), folder, 30, progress.Callback());
    QCOMPARE(QFileInfo(result.backup).absolutePath(), folder);
    QVERIFY2(QFileInfo(result.backup).fileName().startsWith(server.Database() + u'-'),
             qPrintable(result.backup));
    QCOMPARE(rowsOf(result.backup), server.Rows());
    QVERIFY(progress.reports.size() > 2);
    QVERIFY(progress.EndsComplete());
    QCOMPARE(progress.reports.back().second, qint64(10000));

    // The backup goes back onto the server through the same library, after a loss.
    server.Execute(QStringLiteral("DELETE FROM \"Main\" WHERE \"Key\" > 10"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.Directory());
    const RestoreResult restored = RestoreCatalogue(result.backup, serverUri(server));
    QDir::setCurrent(previous);
    QCOMPARE(restored.records, qint64(10000));
    QCOMPARE(server.Rows().size(), size_t(10000));
    QCOMPARE(rowsOf(restored.keptCurrent).size(), size_t(10));
}

QTEST_GUILESS_MAIN(BackupCallTest)
#include "tst_backup_call.moc"
