// The owner of an SQLite connection: what it says when a file cannot be opened, a lock that
// keeps it out, a failed script, and the online backup and integrity check built on it.

#include "platform/data/sqlite/SqliteConnection.h"
#include "platform/failure/Exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class SqliteConnectionTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    // A database file with one table of `rows` rows.
    QString makeDatabase(const QString &name, int rows)
    {
        const QString file = path(name);
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(file));
        created.close();
        SqliteConnection db(file, SqliteOpen::ReadWrite);
        db.Execute(QStringLiteral("CREATE TABLE Main(Title TEXT)"));
        for (int i = 0; i < rows; ++i)
            db.Execute(QStringLiteral("INSERT INTO Main VALUES ('книга %1')").arg(i));
        return file;
    }

private slots:
    void missingFileIsNeverCreated()
    {
        const QString file = path(QStringLiteral("missing.mdb"));
        try {
            SqliteConnection db(file, SqliteOpen::ReadWrite);
            QFAIL("a missing file was opened");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message(), QStringLiteral("unable to open database file"));
        }
        QVERIFY(!QFile::exists(file));
    }

    void failedScriptThrowsSqliteText()
    {
        SqliteConnection db(makeDatabase(QStringLiteral("script.mdb"), 0), SqliteOpen::ReadWrite);
        try {
            db.Execute(QStringLiteral("SELECT * FROM Missing"));
            QFAIL("a script over a missing table ran");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message(), QStringLiteral("no such table: Missing"));
        }
        QCOMPARE(db.ErrorText(), QStringLiteral("no such table: Missing"));
        // A failure other than a lock is no "busy": TryExecute throws it too.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.TryExecute(QStringLiteral("garbage")));
    }

    void lockHeldElsewhereAnswersBusy()
    {
        const QString file = makeDatabase(QStringLiteral("locked.mdb"), 1);
        SqliteConnection holder(file, SqliteOpen::ReadWrite);
        QVERIFY(holder.TryExecute(QStringLiteral("BEGIN EXCLUSIVE")));
        SqliteConnection other(file, SqliteOpen::ReadWrite);
        QVERIFY(!other.TryExecute(QStringLiteral("BEGIN EXCLUSIVE")));
        holder.Execute(QStringLiteral("ROLLBACK"));
        QVERIFY(other.TryExecute(QStringLiteral("BEGIN EXCLUSIVE")));
    }

    void busyTimeoutWaitsForTheLock()
    {
        const QString file = makeDatabase(QStringLiteral("waiting.mdb"), 1);
        SqliteConnection holder(file, SqliteOpen::ReadWrite);
        holder.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        SqliteConnection other(file, SqliteOpen::ReadWrite, 300);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!other.TryExecute(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(timer.elapsed() >= 250);
    }

    void damagedFileFailsOnReadingTheSchema()
    {
        const QString file = makeDatabase(QStringLiteral("damaged.mdb"), 200);
        SqliteConnection(file, SqliteOpen::ReadOnly).ReadSchema();
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        QVERIFY(damaged.seek(100));
        damaged.write(QByteArray(200, '\xff'));
        damaged.close();
        SqliteConnection db(file, SqliteOpen::ReadOnly); // opening alone reads nothing yet
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.ReadSchema());
    }

    void readOnlyConnectionSaysSo()
    {
        const QString file = makeDatabase(QStringLiteral("readonly.mdb"), 1);
        QVERIFY(SqliteConnection(file, SqliteOpen::ReadOnly).ReadOnly());
        QVERIFY(!SqliteConnection(file, SqliteOpen::ReadWrite).ReadOnly());
        QCOMPARE(SqliteConnection(file, SqliteOpen::ReadOnly).FileName(), QFileInfo(file).absoluteFilePath());
    }

    void backupCopiesEveryRowWithProgress()
    {
        const QString source = makeDatabase(QStringLiteral("source.mdb"), 2000);
        const QString copy = makeDatabase(QStringLiteral("copy.mdb"), 0);
        SqliteConnection from(source, SqliteOpen::ReadOnly), to(copy, SqliteOpen::ReadWrite);
        qint64 lastDone = -1, lastTotal = -1;
        const SqliteBackupFailure failure = SqliteCopyDatabase(from, to, [&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
        });
        QCOMPARE(failure.kind, SqliteBackupFailure::None);
        QVERIFY(lastTotal > 0);
        QCOMPARE(lastDone, lastTotal);
        SqliteConnection check(copy, SqliteOpen::ReadOnly);
        QVERIFY(check.TryExecute(QStringLiteral("SELECT 1 FROM Main")));
        QCOMPARE(SqliteIntegrityProblem(copy), QString());
    }

    void backupIntoReadOnlyTargetFails()
    {
        const QString source = makeDatabase(QStringLiteral("source2.mdb"), 10);
        const QString copy = makeDatabase(QStringLiteral("copy2.mdb"), 0);
        SqliteConnection from(source, SqliteOpen::ReadOnly), to(copy, SqliteOpen::ReadOnly);
        const SqliteBackupFailure failure = SqliteCopyDatabase(from, to, nullptr);
        QVERIFY(failure.kind != SqliteBackupFailure::None);
        QVERIFY(!failure.text.isEmpty());
    }

    void integrityCheckNamesWhatIsWrong()
    {
        const QString notDatabase = path(QStringLiteral("text.mdb"));
        QFile text(notDatabase);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(4096, 'x'));
        text.close();
        QCOMPARE(SqliteIntegrityProblem(notDatabase), QStringLiteral("file is not a database"));
        QCOMPARE(SqliteIntegrityProblem(path(QStringLiteral("absent.mdb"))),
                 QStringLiteral("unable to open database file"));
    }

    void diskFullTextIsSqlites()
    {
        QCOMPARE(SqliteDiskFullText(), QStringLiteral("database or disk is full"));
    }
};

QTEST_APPLESS_MAIN(SqliteConnectionTest)
#include "tst_sqliteconnection.moc"
