// Sums of money: what a librarian types read to the kopeck or refused with the reason, and a sum
// written for CSV, for a reader and in words.

#include "catalogue/accounts/Money.h"

#include <QtTest>

// Three tables drive the tests: text to kopecks, kopecks to the two written forms, and kopecks to
// words. Sums are given in whole kopecks throughout, so no rounding can blur a comparison.
class MoneyTest : public QObject {
    Q_OBJECT
private slots:
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("kopecks"); // -1: refused
        QTest::newRow("comma") << "350,00" << qint64(35000);
        QTest::newRow("point") << "350.50" << qint64(35050);
        QTest::newRow("whole roubles") << "350" << qint64(35000);
        // The single digit is padded on the right: 350,5 is 350 roubles 50 kopecks, not 5.
        QTest::newRow("one kopeck digit is tens") << "350,5" << qint64(35050);
        QTest::newRow("blanks around") << " 1611,48 " << qint64(161148);
        QTest::newRow("zero") << "0" << qint64(0);
        // Leading zeros are dropped and the number stays decimal: 7 × 100 + 5 = 705.
        QTest::newRow("leading zeros") << "007,05" << qint64(705);
        // The longest sum accepted. The last row of the table, one rouble more than its whole
        // roubles, has thirteen digits and is refused.
        QTest::newRow("twelve digits of roubles") << "999999999999,99" << qint64(99999999999999);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("three kopeck digits") << "350,505" << qint64(-1);
        QTest::newRow("negative") << "-350" << qint64(-1);
        QTest::newRow("plus sign") << "+350" << qint64(-1);
        // Sums must be typed without grouping, since a blank is allowed only around the text.
        QTest::newRow("thousands separated") << "1 611,48" << qint64(-1);
        QTest::newRow("both separators") << "1.611,48" << qint64(-1);
        QTest::newRow("separator without kopecks") << "350," << qint64(-1);
        QTest::newRow("no roubles") << ",50" << qint64(-1);
        QTest::newRow("currency") << "350 руб." << qint64(-1);
        QTest::newRow("letters") << "триста" << qint64(-1);
        QTest::newRow("too large") << "1000000000000" << qint64(-1);
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(qint64, kopecks);
        const MoneyReading reading = ParseMoney(text);
        // The marker -1 can't be mistaken for a real result, because a typed minus is itself
        // refused.
        if (kopecks < 0) {
            QVERIFY(!reading.money);
            QVERIFY(!reading.reason.isEmpty());
        } else {
            // On a refusal this leaves the slot with the reason printed, before the next line
            // would read an empty result.
            QVERIFY2(reading.money, qPrintable(reading.reason));
            QCOMPARE(reading.money->Kopecks(), kopecks);
        }
    }

    void reasonsNameTheText()
    {
        QVERIFY(ParseMoney(QStringLiteral("350,505")).reason.contains(QStringLiteral("двух цифр")));
        QVERIFY(ParseMoney(QStringLiteral("abc")).reason.contains(QStringLiteral("«abc»")));
    }

    void texts_data()
    {
        QTest::addColumn<qint64>("kopecks");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("reader");
        // The reader's form groups thousands with a no-break space, so a sum is not split at the
        // end of a line. The CSV form has no grouping.
        const QString nbsp(QChar(0x00A0));
        // The rouble zero is written and kopecks fill two digits: 5 becomes 0,05.
        QTest::newRow("kopecks only") << qint64(5) << "0,05"
                                      << "0,05";
        QTest::newRow("hundreds") << qint64(70000) << "700,00"
                                  << "700,00";
        QTest::newRow("thousands") << qint64(161148) << "1611,48"
                                   << "1" + nbsp + "611,48";
        QTest::newRow("millions") << qint64(123456789) << "1234567,89"
                                  << "1" + nbsp + "234" + nbsp + "567,89";
        // The signs differ: CSV gets the plain hyphen, the reader's text the true minus sign.
        QTest::newRow("negative") << qint64(-161148) << "-1611,48" << QString("−1") + nbsp + "611,48";
    }
    void texts()
    {
        QFETCH(qint64, kopecks);
        QFETCH(QString, csv);
        QFETCH(QString, reader);
        QCOMPARE(MoneyCsvText(Money::FromKopecks(kopecks)), csv);
        QCOMPARE(MoneyReaderText(Money::FromKopecks(kopecks)), reader);
    }

    // Roubles are spelled out and kopecks stay as two digits, but both nouns must agree with their
    // own number.
    void words_data()
    {
        QTest::addColumn<qint64>("kopecks");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << qint64(0) << "ноль рублей 00 копеек";
        QTest::newRow("one rouble one kopeck") << qint64(101) << "один рубль 01 копейка";
        QTest::newRow("two roubles") << qint64(222) << "два рубля 22 копейки";
        // 511 is 5 roubles 11 kopecks: 11 takes «копеек», although it ends in 1.
        QTest::newRow("five roubles") << qint64(511) << "пять рублей 11 копеек";
        // 1421 splits into 14 and 21. The 14 takes «рублей» despite its last digit 4, the 21 takes
        // «копейка».
        QTest::newRow("eleven to fourteen are many") << qint64(1421) << "четырнадцать рублей 21 копейка";
        QTest::newRow("twenty-one") << qint64(2104) << "двадцать один рубль 04 копейки";
        QTest::newRow("hundreds") << qint64(70000) << "семьсот рублей 00 копеек";
        // 161148 is 1611 roubles 48 kopecks. «Тысяча» is feminine, hence «одна», and the noun
        // after 611 follows its last two digits, 11.
        QTest::newRow("one thousand is feminine")
            << qint64(161148) << "одна тысяча шестьсот одиннадцать рублей 48 копеек";
        QTest::newRow("two thousand") << qint64(200000) << "две тысячи рублей 00 копеек";
        QTest::newRow("five thousand") << qint64(500000) << "пять тысяч рублей 00 копеек";
        QTest::newRow("twelve thousand") << qint64(1200000) << "двенадцать тысяч рублей 00 копеек";
        QTest::newRow("twenty-two thousand") << qint64(2200000) << "двадцать две тысячи рублей 00 копеек";
        QTest::newRow("one million") << qint64(100000000) << "один миллион рублей 00 копеек";
        // 3 001 000 roubles: «миллион» is masculine and «тысяча» feminine within one sum, and the
        // empty last group still needs «рублей».
        QTest::newRow("million and thousand")
            << qint64(300100000) << "три миллиона одна тысяча рублей 00 копеек";
        // 5 000 011 roubles: the group of thousands is zero and must leave no word behind.
        QTest::newRow("five million") << qint64(500001100) << "пять миллионов одиннадцать рублей 00 копеек";
        // Two milliard roubles are 200 000 000 000 kopecks, which does not fit in 32 bits.
        QTest::newRow("milliard") << qint64(200000000000) << "два миллиарда рублей 00 копеек";
    }
    void words()
    {
        QFETCH(qint64, kopecks);
        QFETCH(QString, words);
        QCOMPARE(MoneyInWords(Money::FromKopecks(kopecks)), words);
    }
};

QTEST_APPLESS_MAIN(MoneyTest)
#include "tst_money.moc"
