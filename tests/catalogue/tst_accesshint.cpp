// An old Access catalogue put where the program expects db.mdb: both failure reports of the
// opening say how to convert it with the companion tool; other foreign files get no such hint.

#include "catalogue/CatalogueBinding.h"
#include "platform/application/TApplication.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class AccessHintTest : public QObject {
    Q_OBJECT
private slots:
    void accessFileNamesTheConversion();
    void otherForeignFileHasNoHint();
};

namespace {

QStringList openingReports(const TestCatalogue &files)
{
    QDir::setCurrent(files.Directory());
    BoxRecorder boxes;
    TADOConnection connection;
    TADOTable table;
    TDataSource source;
    SetUpCatalogue(connection, table, source);
    BeginOpeningCatalogue(connection, table);
    FinishOpeningCatalogue(connection, table);
    return boxes.Texts();
}

} // namespace

void AccessHintTest::accessFileNamesTheConversion()
{
    TestCatalogue files;
    QVERIFY(QFile::copy(TEST_DATA_DIR "/jet4-unicode.mdb", files.DatabasePath()));
    const QString hint =
        "db.mdb is a Microsoft Access (Jet) database; this program reads SQLite databases only. "
        "Convert it with: tomariy-catalogue import-mdb NEW.mdb db.mdb and put NEW.mdb in its place.";
    QCOMPARE(openingReports(files), (QStringList{hint, hint}));
}

void AccessHintTest::otherForeignFileHasNoHint()
{
    TestCatalogue files;
    QFile file(files.DatabasePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QStringList reports = openingReports(files);
    QCOMPARE(reports.size(), 2);
    for (const QString &report : reports)
        QVERIFY2(!report.contains("tomariy-catalogue"), qPrintable(report));
}

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    AccessHintTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_accesshint.moc"
