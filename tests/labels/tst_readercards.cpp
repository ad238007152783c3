// Readers' cards read back as the desk's scanner and the librarian's eye would: every card's
// Code 128 decoded by zbarimg from the page at the printer's resolution, the reader's name, class
// and the library's name on the page, the file readable by its owner only; the cards that cannot
// be printed refused with nothing written.
#include "output/labels/ReaderCards.h"
#include "platform/failure/Exception.h"
#include "tests/support/LabelReading.h"
#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TestCatalogue.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Three columns of 70 mm fill the 210 mm page, and eight rows of 37 mm take 296 of its 297 mm.
// That makes 24 positions, so a start of 25 is the first that is off the sheet.
LabelSheet officeSheet()
{
    return DescribedSheet(
        QStringLiteral("Офисный 70x37; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37"));
}

// The patronymic is the same for each reader, and no first name here begins with И, so the "И."
// looked for on the page can come from the patronymic alone.
Reader readerOf(const QString &card, const QString &surname, const QString &name, const QString &group)
{
    Reader reader;
    reader.card = card;
    reader.surname = surname;
    reader.name = name;
    reader.patronymic = QStringLiteral("Ивановна");
    reader.group = group;
    return reader;
}

// The order matters: scannedBack() compares the decoded codes in this sequence, and refused()
// blanks the card of the second reader. "T-17" adds a number with a hyphen and no padding to the
// three padded ones.
std::vector<Reader> fourReaders()
{
    return {readerOf(QStringLiteral("R000001"), QStringLiteral("Иванова"), QStringLiteral("Мария"),
                     QStringLiteral("7А")),
            readerOf(QStringLiteral("R000002"), QStringLiteral("Петрова"), QStringLiteral("Анна"),
                     QStringLiteral("7А")),
            readerOf(QStringLiteral("R000010"), QStringLiteral("Сидорова"), QStringLiteral("Вера"),
                     QStringLiteral("8Б")),
            readerOf(QStringLiteral("T-17"), QStringLiteral("Смирнова"), QStringLiteral("Ольга"),
                     QStringLiteral("учитель"))};
}

} // namespace

class TestReaderCards : public QObject {
    Q_OBJECT

private:
    // Shared by both tests and removed with the test object, so each test writes under a file name
    // of its own.
    QTemporaryDir dir_;

private slots:
    void scannedBack()
    {
        if (!BarcodeReaderPresent() || !PopplerToolsPresent())
            SKIP_WITHOUT_SERVICE(
                "zbarimg and pdftoppm are needed: scripts/install-deps.sh --tests (zbar-tools, "
                "poppler-utils)");
        const QString pdf = dir_.filePath(QStringLiteral("cards.pdf"));
        LabelOptions options;
        options.library = QStringLiteral("Библиотека школы № 5");
        // Positions count from 1 along the row, so the third label starts two pitches in, at 140
        // mm or about 397 points. The check on the surname's left edge at the end relies on this.
        options.start = 3; // the first two labels of the sheet were used already
        const CardsWritten written = WriteReaderCardsPdf(pdf, officeSheet(), fourReaders(), options);
        QCOMPARE(written.cards, 4);
        // Four cards from position 3 take positions 3 to 6 of 24, so one page holds them and
        // rendering the first page shows each code.
        QCOMPARE(written.pages, 1);
        // The mask drops the owner's bits, so any group or other permission left over fails the
        // comparison.
        QCOMPARE(QFileInfo(pdf).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
        const QString png = dir_.filePath(QStringLiteral("cards.png"));
        QVERIFY(RenderFirstPage(pdf, 300).save(png));
        QCOMPARE(ScannedBarcodes(png), (QStringList{"R000001", "R000002", "R000010", "T-17"}));
        QStringList words;
        for (const PdfWord &word : PdfWords(pdf))
            words.append(word.text);
        // The list is searched for whole words, so each initial has to stand on the page as a word
        // of its own, with its full stop.
        for (const char *expected : {"Иванова", "М.", "И.", "8Б", "учитель", "школы", "R000010"})
            QVERIFY2(words.contains(QString::fromUtf8(expected)), expected);
        // The third label of the sheet holds the first card: nothing is printed in the first two.
        for (const PdfWord &word : PdfWords(pdf))
            if (word.text == QStringLiteral("Иванова"))
                QVERIFY(word.box.left() > 140 * 72 / 25.4);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("withoutCard");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("reason");
        const QString office =
            QStringLiteral("Офисный 70x37; page 210 297; label 70 37; grid 3 8; origin 0 0; "
                           "pitch 70 37");
        QTest::newRow("a reader without a card") << office << true << 1 << "нет номера билета";
        QTest::newRow("start off the sheet") << office << false << 25 << "Начальная позиция 25 не на листе";
        // This sheet fits its page: 8 + 8 × 22 + 20 = 204 mm across and 9 + 21 × 12.5 + 12 = 283.5
        // mm down. The refusal is therefore about the card's contents, not the sheet's
        // description.
        QTest::newRow("labels too small")
            << QStringLiteral("Ярлыки 20x12; page 210 297; label 20 12; grid 9 22; origin 8 9; pitch 22 12.5")
            << false << 1 << "не помещается на";
    }
    void refused()
    {
        QFETCH(QString, sheet);
        QFETCH(bool, withoutCard);
        QFETCH(int, start);
        QFETCH(QString, reason);
        std::vector<Reader> readers = fourReaders();
        // The second reader loses the card, not the first, so a good card comes before the bad one
        // and there must still be no file.
        if (withoutCard)
            readers[1].card.clear();
        LabelOptions options;
        options.start = start;
        // The row's name goes into the file name, so the check that nothing was written can't be
        // upset by another row's file.
        const QString pdf = dir_.filePath(QStringLiteral("refused-%1.pdf").arg(QTest::currentDataTag()));
        const QString failure =
            FailureOf([&] { WriteReaderCardsPdf(pdf, DescribedSheet(sheet), readers, options); });
        QVERIFY2(failure.contains(reason), qPrintable(failure));
        QVERIFY(!QFileInfo::exists(pdf));
    }
};

QTEST_MAIN(TestReaderCards)
#include "tst_readercards.moc"
