// The handler wrapper: every failure reaches the installed reporter; with none installed, as in
// the command-line tools, its message goes to the standard error; the application object is the
// reporter exactly while it lives.

#include "platform/application/TApplication.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "tests/support/TestCatalogue.h"

#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace {

QStringList reported;

void recordFailure(const std::exception &failure)
{
    const auto *ours = dynamic_cast<const Exception *>(&failure);
    reported.append(ours ? ours->Message() : QString::fromUtf8(failure.what()));
}

// What `operation` writes to the standard error.
QByteArray standardErrorOf(const std::function<void()> &operation)
{
    QTemporaryFile file;
    if (!file.open())
        return "<no temporary file>";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    operation();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

void throwMissingFile()
{
    throw EDatabaseError(QStringLiteral("Нет файла db.mdb"));
}

} // namespace

class GuardTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void reporterReceivesTheFailure_data();
    void reporterReceivesTheFailure();
    void finishedHandlerReportsNothing();
    void withoutReporterMessageGoesToStandardError();
    void applicationIsTheReporterWhileItLives();
};

void GuardTest::cleanup()
{
    SetFailureReporter(nullptr);
    reported.clear();
}

void GuardTest::reporterReceivesTheFailure_data()
{
    QTest::addColumn<std::function<void()>>("handler");
    QTest::addColumn<QString>("message");
    QTest::newRow("ours") << std::function<void()>(throwMissingFile) << "Нет файла db.mdb";
    QTest::newRow("standard library")
        << std::function<void()>([] { throw std::runtime_error("vector too long"); }) << "vector too long";
    QTest::newRow("silent abort") << std::function<void()>([] { throw EAbort(); }) << "";
}

void GuardTest::reporterReceivesTheFailure()
{
    QFETCH(std::function<void()>, handler);
    QFETCH(QString, message);
    SetFailureReporter(recordFailure);
    QVERIFY(!RunGuarded(handler));
    QCOMPARE(reported, QStringList{message});
}

void GuardTest::finishedHandlerReportsNothing()
{
    SetFailureReporter(recordFailure);
    int runs = 0;
    QVERIFY(RunGuarded([&] { ++runs; }));
    Guarded([&](int step) { runs += step; })(2);
    QCOMPARE(runs, 3);
    QVERIFY(reported.isEmpty());
}

void GuardTest::withoutReporterMessageGoesToStandardError()
{
    const QByteArray written = standardErrorOf([] { QVERIFY(!RunGuarded(throwMissingFile)); });
    QCOMPARE(QString::fromUtf8(written), QStringLiteral("Нет файла db.mdb\n"));
}

void GuardTest::applicationIsTheReporterWhileItLives()
{
    BoxRecorder boxes;
    {
        int argc = 1;
        char name[] = "tst_guard";
        char *argv[] = {name, nullptr};
        TApplication application(argc, argv);
        application.SetTitle(QStringLiteral("Каталог"));
        QVERIFY(!RunGuarded(throwMissingFile));
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Нет файла db.mdb.")});
        QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Каталог"));
    }
    boxes.Clear();
    const QByteArray written = standardErrorOf([] { QVERIFY(!RunGuarded(throwMissingFile)); });
    QCOMPARE(QString::fromUtf8(written), QStringLiteral("Нет файла db.mdb\n"));
    QVERIFY(boxes.Boxes().empty());
}

QTEST_APPLESS_MAIN(GuardTest)
#include "tst_guard.moc"
