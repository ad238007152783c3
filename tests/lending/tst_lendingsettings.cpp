// tomariy.conf's [lending] section: the defaults, each key, and the refusals with file and line.

#include "catalogue/CatalogueConfig.h"
#include "tests/support/TestCatalogue.h"

#include <QtTest>

// Writes short configuration texts into a TestCatalogue's directory, reads them back with
// ReadProgramConfig and checks the lending settings or the failure message. Each test is a pair of
// slots: the _data slot fills a table, and the slot of the same name runs once per row. The two
// halves meet only through the column names and types, so a column renamed or retyped in one must
// change in the other.
class LendingSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheSection_data();
    void readsTheSection();
    void refusesWithFileAndLine_data();
    void refusesWithFileAndLine();
};

void LendingSettingsTest::readsTheSection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("lending");
    QTest::addColumn<int>("term");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("lastClass");
    // Without the section no settings come back, so these numbers are those of a
    // default-constructed LendingSettings.
    QTest::newRow("no section") << QByteArray("[service]\n") << false << 14 << 31 << 5 << 5 << 11;
    // The bare header is enough to turn lending on, with the same numbers as above.
    QTest::newRow("the defaults") << QByteArray("[lending]\n") << true << 14 << 31 << 5 << 5 << 11;
    QTest::newRow("every key")
        << QByteArray("[lending]\nterm = 21\ntextbooks-until = 15.06\nlimit = 3\nlast-class = 9\n") << true
        << 21 << 15 << 6 << 3 << 9;
    // 1.6 reads as day 1 of month 6; the keys left out keep their defaults.
    QTest::newRow("a day without leading zeros")
        << QByteArray("[lending]\ntextbooks-until = 1.6\n") << true << 14 << 1 << 6 << 5 << 11;
    QTest::newRow("beside the others")
        << QByteArray("[catalogue]\nserver = dbname=x\n[lending]\nlimit = 10\n[service]\n") << true << 14
        << 31 << 5 << 10 << 11;
}

void LendingSettingsTest::readsTheSection()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, lending);
    TestCatalogue files;
    files.WriteConfig(text);
    const ProgramConfig config = ReadProgramConfig(files.Directory());
    // Checked before the values, because value_or below would make a missing section look like one
    // with the defaults.
    QCOMPARE(config.lending.has_value(), lending);
    const LendingSettings settings = config.lending.value_or(LendingSettings{});
    QTEST(settings.termDays, "term");
    QTEST(settings.textbooksDueDay, "day");
    QTEST(settings.textbooksDueMonth, "month");
    QTEST(settings.limit, "limit");
    QTEST(settings.lastClass, "lastClass");
}

void LendingSettingsTest::refusesWithFileAndLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("told");
    QTest::newRow("unknown key") << QByteArray("[lending]\nterms = 3\n")
                                 << "tomariy.conf, line 2: unknown key \"terms\" in section [lending]";
    QTest::newRow("term not a number")
        << QByteArray("[lending]\nterm = две недели\n")
        << "tomariy.conf, line 2: term must be a whole number from 1 to 365 days";
    QTest::newRow("term zero") << QByteArray("[lending]\nterm = 0\n") << "tomariy.conf, line 2: term must be";
    QTest::newRow("limit too large") << QByteArray("[lending]\n\nlimit = 1000\n")
                                     << "tomariy.conf, line 3: limit must be a whole number from 1 to 100";
    QTest::newRow("last class 0") << QByteArray("[lending]\nlast-class = 0\n")
                                  << "tomariy.conf, line 2: last-class must be";
    QTest::newRow("a full date") << QByteArray("[lending]\ntextbooks-until = 31.05.2027\n")
                                 << "tomariy.conf, line 2: textbooks-until must be a day and month as DD.MM";
    QTest::newRow("no such day") << QByteArray("[lending]\ntextbooks-until = 31.06\n")
                                 << "tomariy.conf, line 2: textbooks-until must be";
    // The setting holds no year, so a day that exists only in leap years is refused like 31.06.
    QTest::newRow("29 February is not every year") << QByteArray("[lending]\ntextbooks-until = 29.02\n")
                                                   << "tomariy.conf, line 2: textbooks-until must be";
    QTest::newRow("given twice") << QByteArray("[lending]\nlimit = 3\nlimit = 4\n")
                                 << "tomariy.conf, line 3: limit is given twice (first on line 2)";
    // The message lists the known sections, so adding one changes this row.
    QTest::newRow("unknown section names [lending]")
        << QByteArray("[lend]\n")
        << "tomariy.conf, line 1: unknown section [lend]; the sections are [catalogue], "
           "[service], [labels] and [lending]";
}

void LendingSettingsTest::refusesWithFileAndLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, told);
    TestCatalogue files;
    files.WriteConfig(text);
    const QString failure = FailureOf([&] { ReadProgramConfig(files.Directory()); });
    // Only the beginning is compared, so a row may stop partway through the message, as "term must
    // be" does.
    QVERIFY2(failure.startsWith(files.Directory() + QStringLiteral("/") + told), qPrintable(failure));
}

QTEST_APPLESS_MAIN(LendingSettingsTest)
#include "tst_lendingsettings.moc"
