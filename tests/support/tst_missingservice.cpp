// A suite whose service is missing, run as CTest runs it: on a developer's machine it skips and
// says how to get the service, and passes; under CI=true it fails. The suites are real ones,
// with their service taken away through the environment they find it by.

#include <QProcess>
#include <QtTest>

class MissingServiceTest : public QObject {
    Q_OBJECT
private slots:
    void skipsLocallyFailsUnderCi_data();
    void skipsLocallyFailsUnderCi();
};

void MissingServiceTest::skipsLocallyFailsUnderCi_data()
{
    QTest::addColumn<QString>("suite");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("ci");
    QTest::addColumn<bool>("passes");
    const QStringList server = {"TOMARIY_TEST_PG_HOST", "TOMARIY_TEST_PG_PORT"};
    const QStringList noQueue = {"TOMARIY_TEST_PRINT_QUEUE=NoSuchQueue"};
    for (const bool ci : {false, true}) {
        const char *where = ci ? "CI" : "locally";
        QTest::addRow("PostgreSQL %s", where) << QStringLiteral(SERVER_SUITE) << server << QStringList()
                                              << "scripts/start-postgres.sh start" << ci << !ci;
        QTest::addRow("print queue %s", where) << QStringLiteral(PRINT_SUITE) << QStringList() << noQueue
                                               << "scripts/test.sh --with-print-queue" << ci << !ci;
    }
}

void MissingServiceTest::skipsLocallyFailsUnderCi()
{
    QFETCH(QString, suite);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, set);
    QFETCH(QString, hint);
    QFETCH(bool, ci);
    QFETCH(bool, passes);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : removed)
        environment.remove(name);
    for (const QString &assignment : set)
        environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    if (ci)
        environment.insert(QStringLiteral("CI"), QStringLiteral("true"));
    else
        environment.remove(QStringLiteral("CI"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);

    process.start(suite, {});

    QVERIFY(process.waitForFinished(120000));
    const QString output = QString::fromUtf8(process.readAll());
    QCOMPARE(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, passes);
    QVERIFY2(output.contains(passes ? QStringLiteral("SKIP   :") : QStringLiteral("FAIL!  :")),
             qPrintable(output));
    QVERIFY2(output.contains(hint), qPrintable(output));
}

QTEST_APPLESS_MAIN(MissingServiceTest)
#include "tst_missingservice.moc"
