// The comparison rule shared by ordering and the filter's equality.

#include "platform/data/TextOrder.h"

#include <QRandomGenerator>
#include <QtTest>

class TextOrderTest : public QObject {
    Q_OBJECT
private slots:
    void compare_data();
    void compare();
    void prefixNeverContradictsCompare();
    void equality_data();
    void equality();
};

void TextOrderTest::compare_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    QTest::newRow("alphabet") << "Авдеев" << "Борисов";
    QTest::newRow("case ignored for order") << "азбука" << "Буквы";
    QTest::newRow("е and ё with the next letter") << "Ёлкин" << "Жуков";
    QTest::newRow("й after и") << "Иванов" << "Йорк";
    QTest::newRow("я last of Russian letters") << "Юрьев" << "Яковлев";
    QTest::newRow("Cyrillic before Latin") << "Яшин" << "Adams";
    QTest::newRow("digits before letters") << "1984" << "Азбука";
    QTest::newRow("years as text") << "1998" << "2003";
    QTest::newRow("short year after long ones") << "2003" << "98";
    QTest::newRow("extent as text") << "100" << "20";
    QTest::newRow("empty first") << "" << "0";
    QTest::newRow("prefix first") << "Толстой" << "Толстой Л. Н.";
    QTest::newRow("blank before letters") << "Толстой А" << "ТолстойА";
    QTest::newRow("punctuation before digits") << "(2Рос)" << "2Рос";
    QTest::newRow("accented Latin next to its letter") << "cafe" << "café";
    QTest::newRow("accented Latin before the next letter") << "café" << "cafz";
    QTest::newRow("Ukrainian і after и") << "Ирпень" << "Іванків";
    QTest::newRow("long common prefix") << "Искусство программирования. Том 1" << "Искусство программирования. Том 2";
}

void TextOrderTest::compare()
{
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    QVERIFY(TextOrder::Compare(earlier.toUtf8(), later.toUtf8()) < 0);
    QVERIFY(TextOrder::Compare(later.toUtf8(), earlier.toUtf8()) > 0);
}

// The sort settles most records by an integer prefix; it must never order two texts against
// what the full comparison says.
void TextOrderTest::prefixNeverContradictsCompare()
{
    const QString alphabet = QStringLiteral("аАбеЁёжиЙйяЯzZaé \t0.9-,(Ґі");
    auto *random = QRandomGenerator::global();
    auto randomText = [&] {
        QString s;
        const int n = random->bounded(20);
        for (int i = 0; i < n; ++i)
            s += alphabet[random->bounded(alphabet.size())];
        return s.toUtf8();
    };
    for (int i = 0; i < 20000; ++i) {
        const QByteArray a = randomText(), b = randomText();
        const auto pa = TextOrder::Prefix(a), pb = TextOrder::Prefix(b);
        const int c = TextOrder::Compare(a, b);
        if (pa < pb)
            QVERIFY2(c < 0, a + " / " + b);
        else if (pb < pa)
            QVERIFY2(c > 0, a + " / " + b);
        else if (pa.settled && pb.settled)
            QVERIFY2(c == 0, a + " / " + b);
        QCOMPARE(TextOrder::Compare(b, a), -c);
    }
}

void TextOrderTest::equality_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << "Толстой" << "Толстой" << true;
    QTest::newRow("case") << "ТОЛСТОЙ" << "толстой" << true;
    QTest::newRow("ё as е") << "Фёдоров" << "Федоров" << true;
    QTest::newRow("Latin case") << "ISBN" << "isbn" << true;
    QTest::newRow("trailing blank matters") << "Толстой " << "Толстой" << false;
    QTest::newRow("leading blank matters") << " Толстой" << "Толстой" << false;
    QTest::newRow("й is not и") << "Толстой" << "Толстои" << false;
    QTest::newRow("accent matters") << "café" << "cafe" << false;
    QTest::newRow("empty") << "" << "" << true;
}

void TextOrderTest::equality()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(TextOrder::EqualsFolded(a.toUtf8(), TextOrder::Folded(b.toUtf8())), equal);
    QCOMPARE(TextOrder::Compare(a.toUtf8(), b.toUtf8()) == 0, equal);
}

QTEST_APPLESS_MAIN(TextOrderTest)
#include "tst_textorder.moc"
