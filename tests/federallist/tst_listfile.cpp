// Reading the Federal list: a DOCX made here with libzip and a text file read back, a new load
// compared with the previous one, and hostile or foreign files refused with their reasons.

#include "ZipMaker.h"
#include "catalogue/federallist/ListFile.h"
#include "platform/failure/Exception.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// A fixed time, so the version's load time can be compared exactly.
const QDateTime kLoaded(QDate(2027, 1, 3), QTime(10, 30));

// Windows-1251 for the characters the tests use: А..я are 0xC0..0xFF, ё 0xB8, Ё 0xA8.
QByteArray windows1251(const QString &text)
{
    // The main block is shifted as a whole: "Б" is 0x411, one past "А", and becomes 0xC1. "ё" and
    // "Ё" lie outside that block in Unicode and need their own branches. The last branch keeps
    // just the low byte, which is right for ASCII, so a test text with another character needs a
    // branch of its own.
    QByteArray bytes;
    for (const QChar c : text) {
        if (c.unicode() >= 0x410 && c.unicode() <= 0x44F)
            bytes += char(0xC0 + (c.unicode() - 0x410));
        else if (c == u'ё')
            bytes += char(0xB8);
        else if (c == u'Ё')
            bytes += char(0xA8);
        else if (c == u'«')
            bytes += char(0xAB);
        else if (c == u'»')
            bytes += char(0xBB);
        else if (c == u'—')
            bytes += char(0x97);
        else
            bytes += char(c.unicode());
    }
    return bytes;
}

// Returns the message of the refusal, or an empty string when the file was read, which then fails
// the prefix check in refused(). The default name ends in .docx even for rows holding text or a
// PDF, so the expected reasons show that the content is recognised and not the extension.
QString refusal(const QByteArray &bytes, const QString &fileName = QStringLiteral("список.docx"))
{
    try {
        ReadFederalList(bytes, fileName, kLoaded);
    } catch (const Exception &e) {
        return e.Message();
    }
    return {};
}

// Reserves the full length first, since the row and line limits call for 100001 copies of a piece.
QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray bytes;
    bytes.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        bytes += piece;
    return bytes;
}

// The document without its XML declaration, for one that puts a DOCTYPE before it.
QByteArray bodyOnly(const QByteArray &documentXml)
{
    // A DOCTYPE has to stand between the XML declaration and the root element, so the caller
    // writes its own declaration and DOCTYPE and appends this. The text must contain the
    // "<w:document" tag.
    return documentXml.mid(documentXml.indexOf("<w:document"));
}

// A zip whose headers declare `declared` bytes for word/document.xml, whatever it holds.
QByteArray withDeclaredSize(QByteArray zip, quint32 declared)
{
    // In a zip, the file name follows 30 fixed bytes in a local header and 46 in a central
    // directory record. The name, 17 bytes long, is compared because the signature also marks
    // other parts and may turn up by chance in packed data.
    auto patch = [&](const QByteArray &signature, int offset) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4))
            if (zip.mid(at + (signature == "PK\x03\x04" ? 30 : 46), 17) == "word/document.xml")
                qToLittleEndian(declared, zip.data() + at + offset);
    };
    // The unpacked size is stored twice, at offset 22 of the local header and at 24 of the central
    // record. Both are changed so that the two agree on the false size.
    patch(QByteArrayLiteral("PK\x03\x04"), 22);
    patch(QByteArrayLiteral("PK\x01\x02"), 24);
    return zip;
}

} // namespace

// Reading is tested through what it returns and, for refusals, through the message, since that
// message is how a reason is told.
class TestListFile : public QObject {
    Q_OBJECT

private slots:
    void docxTableIsReadByCells();
    void textFileInEitherEncoding();
    void fileOnDiskIsReadAndFolderRefused();
    void newLoadComparedWithPrevious();
    // Supplies the rows for refused(); Qt Test finds it by the `_data` suffix.
    void refused_data();
    void refused();
};

// The Ministry's table: a header row, then number, text and date; a cell's text is spread over
// runs and paragraphs, with a tab between two runs, and deleted text is no text.
void TestListFile::docxTableIsReadByCells()
{
    // The number cell reads "7." and must still give 7. The title is broken across a bold and a
    // plain run, which join without a gap of their own, while the new paragraph and the tab each
    // become one space.
    const QByteArray split =
        "<w:tr><w:tc><w:p><w:r><w:t>7.</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>«Тихий</w:t></w:r><w:r><w:t xml:space=\"preserve\"> сад "
        "мастера»</w:t></w:r></w:p><w:p><w:r><w:t>(автор</w:t></w:r><w:r><w:tab/><w:t>Е. Д. "
        "Клёнов)</w:t></w:r>"
        "<w:del><w:r><w:delText>стёртое</w:delText></w:r></w:del></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:t>12.03.2014</w:t></w:r></w:p></w:tc></w:tr>";
    // Of the three table rows, the heading has no number in its first cell and gives no entry;
    // neither does the paragraph before the table. TableRow() is handed ready XML, so the
    // ampersand is written as an entity here and expected as a plain character.
    const QByteArray body = "<w:p><w:r><w:t>Федеральный список</w:t></w:r></w:p><w:tbl><w:tblPr/>" +
                            TableRow({"№ п/п", "Материал", "Дата решения"}) + split +
                            TableRow({"12", "«Летний &amp; ясный парус»", "01.02.2020"}) + "</w:tbl>";
    const QByteArray docx = MakeDocx(body);
    // Stops here if the archive could not be made, so that a failure of the test's own maker is
    // not taken for one of the reader.
    QVERIFY(!docx.isEmpty());
    const LoadedList list = ReadFederalList(docx, QStringLiteral("список.docx"), kLoaded);
    QCOMPARE(list.entries.size(), size_t(2));
    QCOMPARE(list.entries.at(7).text, QStringLiteral("«Тихий сад мастера» (автор Е. Д. Клёнов)"));
    QCOMPARE(list.entries.at(7).decisionDate, QStringLiteral("12.03.2014"));
    QCOMPARE(list.entries.at(12).text, QStringLiteral("«Летний & ясный парус»"));
    QCOMPARE(list.version.loaded, kLoaded);
    QCOMPARE(list.version.entryCount, 2);
    // The numbers may have gaps, so the highest number, 12, is kept apart from the count, 2.
    QCOMPARE(list.version.highestNumber, 12);
    // The digest covers the bytes of the whole file, not the text extracted from it.
    QCOMPARE(list.version.sha256, QCryptographicHash::hash(docx, QCryptographicHash::Sha256).toHex());
}

void TestListFile::textFileInEitherEncoding()
{
    // The number may be followed by a dot, a bracket or just a space. The heading comes before the
    // first number and is dropped, the blank line adds nothing, and the indented line continues
    // entry 2, joined by one space.
    const QString text = QStringLiteral("Федеральный список\r\n"
                                        "1. «Звёздный мост кузнеца» (автор Ёлкин А. В.), г. Тверь\r\n"
                                        "\r\n"
                                        "2) «Речной маяк» — брошюра\r\n"
                                        "   продолжение записи 2\r\n"
                                        "15 «Горный край»\r\n");
    // The same text as plain UTF-8, as UTF-8 with a byte order mark, and as Windows-1251 must give
    // the same entries. The reader is not told which one it gets.
    for (const QByteArray &bytes :
         {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), windows1251(text)}) {
        const LoadedList list = ReadFederalList(bytes, QStringLiteral("список.txt"), kLoaded);
        QCOMPARE(list.entries.size(), size_t(3));
        QCOMPARE(list.entries.at(1).text,
                 QStringLiteral("«Звёздный мост кузнеца» (автор Ёлкин А. В.), г. Тверь"));
        QCOMPARE(list.entries.at(2).text, QStringLiteral("«Речной маяк» — брошюра продолжение записи 2"));
        QCOMPARE(list.entries.at(15).text, QStringLiteral("«Горный край»"));
        QCOMPARE(list.version.highestNumber, 15);
    }
}

void TestListFile::fileOnDiskIsReadAndFolderRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fsem.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("3. «Ясный огонь рыбака»\n");
    // Closing flushes the buffered bytes; reading by path before that could find an empty file.
    file.close();
    QCOMPARE(ReadFederalListFile(path, kLoaded).entries.at(3).text, QStringLiteral("«Ясный огонь рыбака»"));
    // A folder must raise the program's own Exception, the type that callers such as refusal()
    // catch.
    QVERIFY_THROWS_EXCEPTION(Exception, ReadFederalListFile(dir.path(), kLoaded));
}

void TestListFile::newLoadComparedWithPrevious()
{
    // Each number is written twice, as the map key and inside the entry. Against the current list,
    // 1 stays the same, 2 goes, 3 is reworded and 4 is new; 1 must therefore appear in none of the
    // three results.
    const ListEntries previous = {{1, {1, QStringLiteral("«А»"), {}}},
                                  {2, {2, QStringLiteral("«Б»"), {}}},
                                  {3, {3, QStringLiteral("«В»"), {}}}};
    const ListEntries current = {{1, {1, QStringLiteral("«А»"), {}}},
                                 {3, {3, QStringLiteral("«В», исправлено"), {}}},
                                 {4, {4, QStringLiteral("«Г»"), {}}}};
    const ListChanges changes = CompareLists(previous, current);
    QCOMPARE(changes.added, std::vector<int>{4});
    QCOMPARE(changes.changed, std::vector<int>{3});
    QCOMPARE(changes.removed, std::vector<int>{2});
    // A reworded entry has to get another checksum, or a decision made on the old text would go on
    // applying to the new one.
    QVERIFY(EntryTextChecksum(QStringLiteral("«В»")) != EntryTextChecksum(QStringLiteral("«В», исправлено")));
}

// The second column holds a fragment of the message, enough to show that the file was refused for
// the intended reason and not for some other defect.
void TestListFile::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray row = TableRow({"1", "«Тихий сад»", "01.01.2020"});
    // Deflated, a zero-filled part over the cap is a few hundred kilobytes.
    const QByteArray zeros(kMaxDocumentPartBytes + 1, '\0');
    QTest::newRow("zip bomb") << MakeZip({{QStringLiteral("word/document.xml"), zeros}})
                              << QStringLiteral("zip-бомба");
    // Same content as the row above, but the headers claim 1000 bytes. It is caught if the limit
    // is applied to what is really unpacked, not to the declared size.
    QTest::newRow("zip bomb declaring a small size")
        << withDeclaredSize(MakeZip({{QStringLiteral("word/document.xml"), zeros}}), 1000)
        << QStringLiteral("zip-бомба");
    // The entity is harmless and small, and the file is still refused: the DOCTYPE itself is the
    // ground, not what it defines.
    QTest::newRow("DOCTYPE with an entity")
        << MakeZip({{QStringLiteral("word/document.xml"),
                     "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY x \"«Тихий сад»\">]>" +
                         bodyOnly(DocumentXml("<w:tbl>" + TableRow({"1", "&x;"}) + "</w:tbl>"))}})
        << QStringLiteral("DOCTYPE");
    // Each level repeats the one below ten times, so lol9 stands for 10^9 copies of "lol", about 3
    // GB of text. The refusal must come before any expansion.
    QTest::newRow("billion laughs")
        << MakeZip({{QStringLiteral("word/document.xml"),
                     "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                     "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                     "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
                     "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
                     "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
                     "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
                     "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
                     "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
                     "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
                     "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">]>"
                     "<lolz>&lol9;</lolz>"}})
        << QStringLiteral("DOCTYPE");
    // The body never uses an entity, so this shows that a DOCTYPE naming an outside file is
    // refused even when nothing refers to it.
    QTest::newRow("external entity")
        << MakeZip({{QStringLiteral("word/document.xml"),
                     "<?xml version=\"1.0\"?><!DOCTYPE d SYSTEM \"file:///etc/passwd\"><d>x</d>"}})
        << QStringLiteral("DOCTYPE");
    // With no DOCTYPE the earlier ground does not apply. The unknown entity makes the XML itself
    // invalid, and the file is refused rather than read with a gap in the entry.
    QTest::newRow("undeclared entity") << MakeDocx("<w:tbl>" + TableRow({"1", "&x;"}) + "</w:tbl>")
                                       << QStringLiteral("XML документа испорчен");
    // Each of these rows carries the number 1, yet the expected reason is the row limit and not
    // the repeated number, so the limit must be reported first.
    QTest::newRow("too many rows") << MakeDocx("<w:tbl>" + repeated(row, kMaxListRows + 1) + "</w:tbl>")
                                   << QStringLiteral("больше 100000 строк");
    QTest::newRow("entry too long") << MakeDocx("<w:tbl>" +
                                                TableRow({"1", QByteArray(kMaxEntryCharacters + 1, 'a')}) +
                                                "</w:tbl>")
                                    << QStringLiteral("длиннее 20000 знаков");
    // 300 nested paragraphs, well formed but past the limit of 128 levels.
    QTest::newRow("too deep") << MakeDocx(repeated("<w:p>", 300) + repeated("</w:p>", 300))
                              << QStringLiteral("глубже 128");
    // libxml2 checks an element's attributes against each other: minutes for a million.
    QTest::newRow("tag of many attributes")
        << MakeDocx("<w:p " + repeated("a=\"\" ", 20000) + "/>") << QStringLiteral("тег XML длиннее");
    // The paragraph would be an entry in a text file, but in a DOCX numbers are taken from table
    // rows.
    QTest::newRow("no table") << MakeDocx("<w:p><w:r><w:t>1. «Тихий сад»</w:t></w:r></w:p>")
                              << QStringLiteral("ни одной записи с номером");
    QTest::newRow("number twice") << MakeDocx("<w:tbl>" + row + row + "</w:tbl>")
                                  << QStringLiteral("номер 1 встречается дважды");
    QTest::newRow("zip without a document") << MakeZip({{QStringLiteral("content.xml"), "<a/>"}})
                                            << QStringLiteral("нет части word/document.xml");
    // Starts with a zip signature and so is treated as an archive, then fails to open as one.
    QTest::newRow("broken zip") << QByteArray("PK\x03\x04 this is not an archive")
                                << QStringLiteral("испорченный архив zip");
    QTest::newRow("old Word") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest")
                              << QStringLiteral("старого формата (DOC)");
    QTest::newRow("PDF") << QByteArray("%PDF-1.4\n") << QStringLiteral("документ PDF");
    // The length is given because the bytes contain zeros: without it the array would end at the
    // first one. It is 8 bytes of signature, 4 of length and 4 of chunk name.
    QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                             << QStringLiteral("это не текст и не документ DOCX");
    QTest::newRow("text without numbers")
        << QByteArray("Список литературы\nПушкин\n") << QStringLiteral("ни одной записи с номером");
    QTest::newRow("text of too many lines")
        << repeated("1. «Тихий сад»\n", kMaxListRows + 1) << QStringLiteral("больше 100000 записей");
    // Empty input is refused for want of entries, just like a text without numbers.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("ни одной записи с номером");
}

void TestListFile::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // A failed MakeZip() or MakeDocx() could leave no bytes, and the row "no table" would then
    // pass for the wrong cause, as empty input gives the same reason. The one row allowed to be
    // empty is known by its tag, so the tag must stay "empty".
    QVERIFY(!bytes.isEmpty() || QByteArray(QTest::currentDataTag()) == "empty");
    const QString message = refusal(bytes);
    // The name in the prefix is the default of refusal(), so the two have to be changed together.
    QVERIFY2(message.startsWith(QStringLiteral("Файл «список.docx» не прочитан: ")), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

QTEST_APPLESS_MAIN(TestListFile)
#include "tst_listfile.moc"
