// The comparison rule shared by ordering and the filter's equality, over texts in any Unicode
// form: decomposed letters and no-break spaces compare as their normal forms.

#include "platform/data/snapshot/TextOrder.h"

#include <QRandomGenerator>
#include <QtTest>

class TextOrderTest : public QObject {
    Q_OBJECT
private slots:
    void compare_data();
    void compare();
    void prefixNeverContradictsCompare();
    void prefixesAgreeWithPrefix();
    void equality_data();
    void equality();
    void formsCompareAsTheirNormalForm();
};

void TextOrderTest::compare_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    QTest::newRow("alphabet") << "Авдеев"
                              << "Борисов";
    QTest::newRow("case ignored for order") << "азбука"
                                            << "Буквы";
    // Code points put ё after я and capitals before every small letter: these only the
    // alphabet's order passes.
    QTest::newRow("ё before the next letter") << "ёлка"
                                              << "Жуков";
    QTest::newRow("ё counted as е") << "ёжик"
                                    << "Елагин";
    QTest::newRow("й after и") << "иволга"
                               << "Йорк";
    QTest::newRow("й before к") << "йод"
                                << "Кант";
    QTest::newRow("decomposed й after и") << "Иванов" << QString::fromUtf16(u"И\u0306орк");
    QTest::newRow("decomposed ё counted as е") << QString::fromUtf16(u"е\u0308жик") << "Елагин";
    QTest::newRow("no-break space as a blank") << QString::fromUtf16(u"Толстой\u00A0Б") << "Толстой В";
    QTest::newRow("я last of Russian letters") << "Юрьев"
                                               << "Яковлев";
    QTest::newRow("Cyrillic before Latin") << "Яшин"
                                           << "Adams";
    QTest::newRow("digits before letters") << "1984"
                                           << "Азбука";
    QTest::newRow("years as text") << "1998"
                                   << "2003";
    QTest::newRow("short year after long ones") << "2003"
                                                << "98";
    QTest::newRow("extent as text") << "100"
                                    << "20";
    QTest::newRow("empty first") << ""
                                 << "0";
    QTest::newRow("prefix first") << "Толстой"
                                  << "Толстой Л. Н.";
    QTest::newRow("blank before letters") << "Толстой А"
                                          << "ТолстойА";
    QTest::newRow("punctuation before digits") << "(2Рос)"
                                               << "2Рос";
    QTest::newRow("accented Latin next to its letter") << "cafe"
                                                       << "café";
    QTest::newRow("accented Latin before the next letter") << "café"
                                                           << "cafz";
    QTest::newRow("Ukrainian і after и") << "Ирпень"
                                         << "Іванків";
    QTest::newRow("long common prefix") << "Искусство программирования. Том 1"
                                        << "Искусство программирования. Том 2";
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
    const QString alphabet = QString::fromUtf16(u"аАбеЁёжиЙйяЯzZaé \t0.9-,(Ґі\u0306\u0308\u0301\u00A0");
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

// Prefixes() reads the common texts in a quicker way of its own; whatever the text (lengths
// around 16 and 32 characters, marks that compose, characters of three and four bytes, broken
// UTF-8), it must give what Prefix() gives.
void TextOrderTest::prefixesAgreeWithPrefix()
{
    const QString alphabet = QString::fromUtf16(u"аАбеЁёжиЙйяЯzZaé \t0.9-,(Ґі\u0306\u0308\u00A0—€\U0001F4DA");
    auto *random = QRandomGenerator::global();
    const auto same = [](const TextOrder::SortPrefix &a, const TextOrder::SortPrefix &b) {
        return a == b && a.settled == b.settled && a.continues == b.continues;
    };
    for (int i = 0; i < 50000; ++i) {
        // Mostly plain Russian words, as catalogues hold, with the odd other character.
        QString s;
        const int n = random->bounded(40);
        for (int k = 0; k < n; ++k)
            s += random->bounded(8) == 0 ? alphabet[random->bounded(alphabet.size())]
                                         : QChar(u'а' + random->bounded(32));
        QByteArray text = s.toUtf8();
        if (i % 97 == 0)
            text.insert(random->bounded(int(text.size()) + 1), '\xC3'); // a broken sequence
        TextOrder::SortPrefix first, next;
        TextOrder::Prefixes(text, first, next);
        const TextOrder::SortPrefix expected = TextOrder::Prefix(text);
        QVERIFY2(same(first, expected), text.constData());
        QVERIFY2(same(next, expected.continues ? TextOrder::Prefix(text, 16) : TextOrder::SortPrefix{}),
                 text.constData());
    }
}

void TextOrderTest::equality_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << "Толстой"
                          << "Толстой" << true;
    QTest::newRow("case") << "ТОЛСТОЙ"
                          << "толстой" << true;
    QTest::newRow("ё as е") << "Фёдоров"
                            << "Федоров" << true;
    QTest::newRow("Latin case") << "ISBN"
                                << "isbn" << true;
    QTest::newRow("trailing blank matters") << "Толстой "
                                            << "Толстой" << false;
    QTest::newRow("leading blank matters") << " Толстой"
                                           << "Толстой" << false;
    QTest::newRow("й is not и") << "Толстой"
                                << "Толстои" << false;
    QTest::newRow("accent matters") << "café"
                                    << "cafe" << false;
    QTest::newRow("empty") << ""
                           << "" << true;
    QTest::newRow("decomposed ё") << QString::fromUtf16(u"Фе\u0308доров") << "Федоров" << true;
    QTest::newRow("decomposed й") << QString::fromUtf16(u"Толстои\u0306") << "Толстой" << true;
    QTest::newRow("decomposed й is not и") << QString::fromUtf16(u"Толстои\u0306") << "Толстои" << false;
    QTest::newRow("decomposed Latin accent") << QString::fromUtf16(u"cafe\u0301") << "café" << true;
    QTest::newRow("no-break space") << QString::fromUtf16(u"Толстой\u00A0Л.\u00A0Н.") << "Толстой Л. Н."
                                    << true;
    QTest::newRow("Angstrom sign as Å")
        << QString::fromUtf16(u"\u212Bngstr\u00F6m") << QString::fromUtf16(u"\u00C5ngstr\u00F6m") << true;
}

void TextOrderTest::equality()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(TextOrder::EqualsFolded(a.toUtf8(), TextOrder::Folded(b.toUtf8())), equal);
    QCOMPARE(TextOrder::Compare(a.toUtf8(), b.toUtf8()) == 0, equal);
}

// Whatever form a text comes in, it orders and compares exactly as its composed form (with
// no-break spaces as blanks) does, in the full comparison and in the sort prefix alike.
void TextOrderTest::formsCompareAsTheirNormalForm()
{
    const QString alphabet =
        QString::fromUtf16(u"аеиоуЕИкжzaeoAO \u00A0.\u0306\u0308\u0301\u0300\u0327\u0483\u212B\u2126"
                           u"\u00E9\u0439\u0451\u1100\u1161\uAC00");
    auto normal = [](const QString &s) {
        return s.normalized(QString::NormalizationForm_C).replace(QChar(0x00A0), QChar(u' ')).toUtf8();
    };
    auto *random = QRandomGenerator::global();
    for (int i = 0; i < 10000; ++i) {
        QString a, b;
        const int n = random->bounded(24), m = random->bounded(24);
        for (int k = 0; k < n; ++k)
            a += alphabet[random->bounded(alphabet.size())];
        for (int k = 0; k < m; ++k)
            b += alphabet[random->bounded(alphabet.size())];
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8(), na = normal(a), nb = normal(b);
        QCOMPARE(TextOrder::Compare(ua, ub), TextOrder::Compare(na, nb));
        QVERIFY(TextOrder::Prefix(ua) == TextOrder::Prefix(na));
        QVERIFY(TextOrder::Prefix(ua, 16) == TextOrder::Prefix(na, 16));
        QCOMPARE(TextOrder::EqualsFolded(ua, TextOrder::Folded(nb)), TextOrder::Compare(na, nb) == 0);
    }
}

QTEST_APPLESS_MAIN(TextOrderTest)
#include "tst_textorder.moc"
