// "Импорт записей из файла…" driven as a librarian drives it, in a real X server: a path typed
// into Qt's file dialog, the preview read and confirmed or cancelled, the progress window
// cancelled, and the view showing the records afterwards. The records stored are those the
// tool's import stores from the same file.

#include "ServiceTestSupport.h"
#include "XServer.h"
#include "app/Unit1.h"
#include "catalogue/marc/MarcImport.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "tests/support/MissingService.h"
#include "tests/support/TestServer.h"
#include "tests/support/Typing.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// MARC_DATA_DIR has to be defined by the build as a quoted literal, because it is joined to the
// "/" at compile time.
QString marcData(const QString &name)
{
    return QStringLiteral(MARC_DATA_DIR "/") + name;
}

// The rows the tool's import-marc makes of a file in an empty catalogue.
std::vector<BookRow> importedByTheTool(const QString &path)
{
    // A catalogue of its own, separate from the one the program under test opens, so the reference
    // import can't add to the rows being checked.
    TestCatalogue files;
    files.Create();
    MarcImportOptions options;
    // The window lists bad records and goes on with the rest. The reference import has to do the
    // same, or its rows couldn't be compared for a file with broken records.
    options.skipBadRecords = true;
    ImportMarc(files.DatabasePath(), {path}, options);
    return files.Rows();
}

// What the preview dialog showed, copied out of its widgets while it was open. The checks run
// after the menu action has returned, when the dialog is over.
struct Preview {
    QString title, summary;
    QStringList notes;
    int records = 0;
    // Stays empty when the preview has no rows.
    QString firstTitle;
    // Read before a button is clicked, so it shows the state the librarian was offered.
    bool addEnabled = false;
};

// Queues the librarian's steps: the path typed into the file dialog, then the preview read and
// answered with `add`.
void pickFile(const QString &path)
{
    // Nothing happens here yet: the step waits for a modal window of this name, which appears once
    // the test triggers the menu action. The path is captured by value because pickFile has
    // returned by then.
    WhenModal(QStringLiteral("ImportFileDialog"), [path](QWidget *window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Импорт записей"));
        // The librarian goes to the file's folder and types its name there.
        static_cast<QFileDialog *>(window)->setDirectory(QFileInfo(path).absolutePath());
        // The object name belongs to the line edit of Qt's own file dialog. A failed QVERIFY in
        // this lambda leaves the lambda only; the failure is recorded, but the test function runs
        // on.
        auto *name = window->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setFocus();
        name->clear();
        // Latin characters as key clicks with their key codes, Cyrillic ones as key presses
        // carrying their text.
        for (const QChar ch : QFileInfo(path).fileName()) {
            // Below 0x80 the cast to char loses nothing. A Cyrillic name such as "новые.csv" takes
            // both branches: TypeText for the first five letters, key clicks for ".csv".
            if (ch.unicode() < 0x80)
                QTest::keyClick(name, char(ch.unicode()));
            else
                TypeText(name, QString(ch));
        }
        // Checked before Return, since a lost or doubled character would make the dialog take
        // another name and the test would fail later for an unclear reason.
        QCOMPARE(name->text(), QFileInfo(path).fileName());
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// Queues both steps in the order the windows come up. The preview step writes through a reference,
// so `seen` must live until the triggered action has returned. Use pickFile alone where no preview
// is expected: a step left waiting fails cleanup().
void pickFileAndAnswer(const QString &path, bool add, Preview &seen)
{
    pickFile(path);
    WhenModal(QStringLiteral("ImportPreviewDialog"), [add, &seen](QWidget *window) {
        seen.title = window->windowTitle();
        seen.summary = window->findChild<QLabel *>(QStringLiteral("ImportSummary"))->text();
        const auto *notes = window->findChild<QListWidget *>(QStringLiteral("ImportNotes"));
        // The texts are copied rather than the items, which belong to the list widget.
        for (int i = 0; i < notes->count(); ++i)
            seen.notes.append(notes->item(i)->text());
        const auto *records = window->findChild<QTableWidget *>(QStringLiteral("ImportRecords"));
        seen.records = records->rowCount();
        // In an empty table item(0, 3) is null, as happens when the whole file is in the catalogue
        // already. Column 3 is the title, the same index as in BookRow.
        if (seen.records > 0)
            seen.firstTitle = records->item(0, 3)->text();
        seen.addEnabled = window->findChild<QPushButton *>(QStringLiteral("AddButton"))->isEnabled();
        auto *button = window->findChild<QPushButton *>(add ? QStringLiteral("AddButton")
                                                            : QStringLiteral("CancelButton"));
        // When adding, the button must also be the default one. The check is passed over for a
        // cancel, where the Add button may be disabled.
        QVERIFY(!add || button->isDefault());
        // Comes last because the click answers the dialog; everything wanted from its widgets has
        // been read above.
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

// Writes the bytes unchanged, whatever the name's extension, so it serves for MARC records and a
// picture too. The file is closed when `file` goes out of scope, before the program opens it. A
// failure ends the run with qFatal, as QVERIFY can't be used in a function that returns a value.
QString writeCsv(const TestCatalogue &files, const QString &name, const QByteArray &text)
{
    const QString path = QDir(files.Directory()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Eight values in the order the checks index them: 2 is the author, 3 the title, 5 the year, 7 the
// ISBN. The title starts with "Ааа" so that this row stays first when the view is sorted by title.
const BookRow kOld = {"", "", "Старая А. Б.", "Ааа первая по алфавиту", "", "", "", ""};

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each row of the two
// that have a _data function, so every case starts the program anew.
class RecordImportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void marcFileAddedAsTheToolAddsIt();
    void unreadableRecordsAreListedWithTheirNumber();
    void csvRowsThatDoNotFitAreListed();
    void authorMarksFromTheLibrarysTable_data();
    void authorMarksFromTheLibrarysTable();
    void csvImportedAgainListsEveryRowLeftOut();
    void storeTakesTheRecordsReadForThePreview();
    void foreignColumnNamesAreGuessedAndChosen();
    void fileKindToldByContent_data();
    void fileKindToldByContent();
    void cancelledPreviewStoresNothing();
    void serverCatalogueTakesTheRecords();
    void readerOnTheServerIsRefused();
    void cancelledProgressStoresNothing();
};

void RecordImportTest::init()
{
    // The dialog remembers nothing between runs: no history, no last folder.
    QFileDialog dialog;
    dialog.setHistory({});
}

void RecordImportTest::cleanup()
{
    // Fails a test whose queued step never met its window, for example when the preview didn't
    // open. Without it such a test could pass with its checks inside the step never run.
    QVERIFY(AllModalStepsRan());
    Application->DestroyForms();
}

// Twelve RUSMARC records of a national library, one of them a book the catalogue has: the
// preview says so, and the eleven stored are the tool's, in the order in force with the first
// of them current.
void RecordImportTest::marcFileAddedAsTheToolAddsIt()
{
    const QString path = marcData(QStringLiteral("marcrecord_marcxml_1.xml"));
    const std::vector<BookRow> tool = importedByTheTool(path);
    QCOMPARE(tool.size(), size_t(12));
    // The sixth of the twelve records is put in the catalogue beforehand, so 11 remain to be added
    // and the catalogue ends with 2 + 11 = 13 rows.
    BookRow duplicate = tool[5];
    TestCatalogue files;
    files.Create({kOld, duplicate});
    files.WriteConfig("[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    // Sorting and a filter are set before the import to see what becomes of them. The filter
    // leaves one of the two rows in view and would hide the imported books.
    Form1->ADOTable1->SetIndexFieldNames(QStringLiteral("Название"));
    Form1->ADOTable1->SetFilter(QStringLiteral("Автор='Старая А. Б.'"));
    Form1->ADOTable1->SetFiltered(true);
    QCOMPARE(Form1->ADOTable1->RowCount(), 1);

    Preview seen;
    pickFileAndAnswer(path, true, seen);
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    // The one box is the closing line: how many records were added.
    QCOMPARE(boxes.Texts(),
             QStringList{QStringLiteral("Добавлено записей из файла marcrecord_marcxml_1.xml: 11.")});
    QCOMPARE(seen.title, QStringLiteral("Импорт записей"));
    QVERIFY2(seen.summary.contains(QStringLiteral("записей в файле — 12, будет добавлено — 11")),
             qPrintable(seen.summary));
    // The duplicate is left out; the others are listed where a value was cut or text mended.
    QCOMPARE(seen.notes.filter(duplicate[7]).size(), 1);
    QCOMPARE(seen.records, 11);
    QCOMPARE(seen.firstTitle, tool[0][3]);

    std::vector<BookRow> expected;
    // The tool's rows in file order without the duplicate at index 5, which is what the program
    // should have appended.
    for (size_t i = 0; i < tool.size(); ++i)
        if (i != 5)
            expected.push_back(tool[i]);
    const std::vector<BookRow> rows = files.Rows();
    QCOMPARE(rows.size(), size_t(13));
    // Skips kOld and the duplicate, the two rows that were there before the import.
    QCOMPARE(std::vector<BookRow>(rows.begin() + 2, rows.end()), expected);

    TADOTable *table = Form1->ADOTable1;
    // The filter has to be gone, or the new records would not be seen; the sort order is kept.
    QVERIFY(!table->Filtered());
    QCOMPARE(table->RowCount(), 13);
    QCOMPARE(table->IndexFieldNames(), QStringLiteral("Название"));
    // The rows created first took keys 1 and 2, so the first record stored has key 3, and the view
    // must stand on it although the title order puts another row on top.
    QCOMPARE(table->FieldByName(QStringLiteral("Key"))->AsString(), QStringLiteral("3"));
    QCOMPARE(table->FieldByName(QStringLiteral("Название"))->AsString(), tool[0][3]);
    // The title is column 4 in the view but index 3 in BookRow, as the view has one more column in
    // front.
    QCOMPARE(table->DisplayText(0, 4), kOld[3]); // still sorted by title
}

void RecordImportTest::unreadableRecordsAreListedWithTheirNumber()
{
    const QString path = marcData(QStringLiteral("pymarc_bad_records.mrc"));
    TestCatalogue files;
    files.Create();
    files.WriteConfig("[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    Preview seen;
    pickFileAndAnswer(path, true, seen);
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    // The expected number comes from the tool's import of the same file rather than being written
    // down, so box and stored rows are held to one reference.
    const std::vector<BookRow> byTheTool = importedByTheTool(path);
    QCOMPARE(
        boxes.Texts(),
        QStringList{
            QStringLiteral("Добавлено записей из файла pymarc_bad_records.mrc: %1.").arg(byTheTool.size())});
    QVERIFY(!seen.notes.isEmpty());
    // The notes may be worded in Russian or in English; one note naming a record in either
    // language is enough.
    QVERIFY2(seen.notes.filter(QStringLiteral("запись")).size() +
                     seen.notes.filter(QStringLiteral("record")).size() >
                 0,
             qPrintable(seen.notes.join(u'\n')));
    QCOMPARE(files.Rows(), byTheTool);
}

void RecordImportTest::csvRowsThatDoNotFitAreListed()
{
    TestCatalogue files;
    files.Create();
    files.WriteConfig("[service]\n");
    // The twenty-digit year in the third line doesn't fit its field, so that row is left out and
    // two of the three are added.
    const QString path = writeCsv(files, QStringLiteral("новые.csv"),
                                  "Автор;Название;Год\n"
                                  "Гоголь Н. В.;Мёртвые души;1842\n"
                                  "Чехов А. П.;Рассказы;18451845184518451845\n"
                                  "Толстой Л. Н.;Война и мир;1869\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    Preview seen;
    pickFileAndAnswer(path, true, seen);
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Добавлено записей из файла новые.csv: 2.")});
    QVERIFY2(seen.summary.contains(QStringLiteral("записей в файле — 3, будет добавлено — 2")),
             qPrintable(seen.summary));
    QCOMPARE(seen.notes.size(), 1);
    QVERIFY2(seen.notes[0].startsWith(QStringLiteral("строка 3")), qPrintable(seen.notes[0]));
    QCOMPARE(seen.firstTitle, QStringLiteral("Мёртвые души"));
    const std::vector<BookRow> rows = files.Rows();
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0][3], QStringLiteral("Мёртвые души"));
    QCOMPARE(rows[1][3], QStringLiteral("Война и мир"));
    QCOMPARE(Form1->ADOTable1->FieldByName(QStringLiteral("Название"))->AsString(),
             QStringLiteral("Мёртвые души"));
}

void RecordImportTest::authorMarksFromTheLibrarysTable_data()
{
    // `box` is a part of the message to look for. `marks` holds "key=mark" for each stored book;
    // an empty list also means that no preview is expected.
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("marks");
    // Гоголь begins with "Гог" and gets its letter and number, Г58; Толстой gets Т52 by "Тол". The
    // comment line in the table must be passed over.
    QTest::newRow("marked as stored")
        << QByteArray("# made up for the test\nГог 58\nТол 52\n")
        << "Добавлено записей из файла книги.csv: 2." << QStringList{"1=Г58", "2=Т52"};
    QTest::newRow("a faulty table stores nothing")
        << QByteArray("Гог 58\nТол пятьдесят\n") << "authors.txt, строка 2" << QStringList{};
}

// The file import marks each book by the library's author table of tomariy.conf; a table with a
// faulty line is named with its line in the box, and nothing is stored.
void RecordImportTest::authorMarksFromTheLibrarysTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, box);
    QFETCH(QStringList, marks);
    TestCatalogue files;
    files.Create();
    files.WriteConfig("[service]\n[labels]\nauthor-table = authors.txt\n");
    {
        // The inner scope closes the file, so the table is wholly on disk before the program
        // starts and reads it.
        QFile file(QDir(files.Directory()).filePath(QStringLiteral("authors.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(table);
    }
    const QString path = writeCsv(files, QStringLiteral("книги.csv"),
                                  "Автор;Название\nГоголь Н. В.;Мёртвые души\nТолстой Л. Н.;Война и мир\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    Preview seen;
    // With a faulty table the box comes instead of the preview, so a preview step would be left
    // waiting and fail cleanup().
    if (marks.isEmpty())
        pickFile(path);
    else
        pickFileAndAnswer(path, true, seen);
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    QCOMPARE(boxes.Texts().size(), 1);
    QVERIFY2(boxes.Texts()[0].contains(box), qPrintable(boxes.Texts()[0]));
    QCOMPARE(files.Rows().size(), size_t(marks.size()));
    QStringList stored;
    // Each row has the book's key first and then the requested field, so the pairs read "1=Г58".
    for (const QStringList &row : files.DetailsRows({QStringLiteral("Знак")}))
        stored.append(row[0] + u'=' + row[1]);
    QCOMPARE(stored, marks);
}

// The second import of a file: the preview counts every row of the file and lists each one
// that the catalogue holds already; the first lists the wrong check digit it stores.
void RecordImportTest::csvImportedAgainListsEveryRowLeftOut()
{
    TestCatalogue files;
    files.Create();
    files.WriteConfig("[service]\n");
    // The ISBN of the second book should end in 1: its first nine digits weighted 10 to 2 give
    // 208, and 208 + 1 = 209 = 19 × 11. The one below is valid, so a single note is expected. The
    // other three books have no ISBN and must be recognised on the second import without it.
    const QString path = writeCsv(files, QStringLiteral("поступления.csv"),
                                  "Автор;Название;Год;ISBN\n"
                                  "Гоголь Н. В.;Мёртвые души;1842;\n"
                                  "Чехов А. П.;Рассказы;1890;5-17-054537-2\n"
                                  "Толстой Л. Н.;Война и мир;1869;978-5-699-12014-7\n"
                                  "Пушкин А. С.;Стихи;1837;\n"
                                  "Лермонтов М. Ю.;Герой нашего времени;1840;\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    Preview first;
    pickFileAndAnswer(path, true, first);
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    QVERIFY2(first.summary.contains(QStringLiteral("записей в файле — 5, будет добавлено — 5")),
             qPrintable(first.summary));
    QCOMPARE(first.notes.size(), 1);
    QVERIFY2(
        first.notes[0].startsWith(QStringLiteral("строка 3: у ISBN 5-17-054537-2 неверная контрольная")) &&
            first.notes[0].contains(QStringLiteral("контрольн")),
        qPrintable(first.notes[0]));

    // Answered with cancel, since the Add button is disabled when there is nothing to add.
    Preview again;
    pickFileAndAnswer(path, false, again);
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    // Only the first import, which added, ends with a box.
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Добавлено записей из файла поступления.csv: 5.")});
    QVERIFY2(again.summary.contains(QStringLiteral("записей в файле — 5, будет добавлено — 0")),
             qPrintable(again.summary));
    QVERIFY(first.addEnabled);
    QVERIFY(!again.addEnabled);
    // One note for each of the five rows, those without an ISBN among them.
    QCOMPARE(again.notes.size(), 5);
    for (const QString &note : again.notes)
        QVERIFY2(note.contains(QStringLiteral("уже есть в каталоге")), qPrintable(note));
    QCOMPARE(files.Rows().size(), size_t(5));
}

// The file is read once: what the preview showed is stored even when the file has changed
// since, and the catalogue is asked again, so that a book another workstation added while the
// librarian read the preview is left out.
void RecordImportTest::storeTakesTheRecordsReadForThePreview()
{
    const std::vector<BookRow> tool = importedByTheTool(marcData(QStringLiteral("marcrecord_marcxml_1.xml")));
    TestCatalogue files;
    files.Create();
    files.WriteConfig("[service]\n");
    const QString path = QDir(files.Directory()).filePath(QStringLiteral("records.xml"));
    // A copy, because the test overwrites the file while the preview is open.
    QVERIFY(QFile::copy(marcData(QStringLiteral("marcrecord_marcxml_1.xml")), path));
    BoxRecorder boxes;
    StartProgramOver(files);
    pickFile(path);
    QString summary;
    // A step of its own instead of pickFileAndAnswer, as the file and the catalogue must change
    // after the preview was filled and before Add is clicked. The locals captured by reference
    // live until trigger() below returns.
    WhenModal(QStringLiteral("ImportPreviewDialog"), [&](QWidget *window) {
        summary = window->findChild<QLabel *>(QStringLiteral("ImportSummary"))->text();
        QFile changed(path);
        QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        changed.write("not a record any more");
        // Closed before the click, so the new content is on disk by the time the records are
        // stored.
        changed.close();
        // The other workstation's book shares only the ISBN with the sixth record; author and
        // title differ. Leaving the record out therefore depends on the ISBN.
        files.Execute(QStringLiteral("INSERT INTO Main (\"Автор\", \"Название\", \"ISBN\") VALUES "
                                     "('Другое место', 'Добавлена тем временем', '%1')")
                          .arg(tool[5][7]));
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("AddButton")), Qt::LeftButton);
    });
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    // One fewer than the 12 the preview promised, because the catalogue was asked again.
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Добавлено записей из файла records.xml: 11.")});
    QVERIFY2(summary.contains(QStringLiteral("будет добавлено — 12")), qPrintable(summary));
    const std::vector<BookRow> rows = files.Rows();
    // The inserted book and 11 imported ones. The inserted one was stored first, so the file's
    // first record is at index 1.
    QCOMPARE(rows.size(), size_t(12));
    QCOMPARE(rows[1][3], tool[0][3]);
    for (const BookRow &row : rows)
        QVERIFY(row[3] != tool[5][3]);
}

// A table exported by another program: its columns are guessed from their names, shown, and
// the librarian chooses another (here: no year) before adding.
void RecordImportTest::foreignColumnNamesAreGuessedAndChosen()
{
    TestCatalogue files;
    files.Create();
    files.WriteConfig("[service]\n");
    // Holds traps for the guessing: a title that looks like a year, an id column, and two ISBN
    // columns.
    const QString path = writeCsv(files, QStringLiteral("goodreads.csv"),
                                  "book_id,authors,original_publication_year,title,isbn,isbn13\n"
                                  "1,George Orwell,1949,1984,451524934,9780451524935\n"
                                  "2,Harper Lee,1960,To Kill a Mockingbird,61120081,9780061120084\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    pickFile(path);
    QStringList guessed;
    QString before, after;
    WhenModal(QStringLiteral("ImportPreviewDialog"), [&](QWidget *window) {
        // One choice per catalogue column, numbered as in BookRow, so ColumnChoice5 and table
        // column 5 are both the year.
        for (int c = 0; c < 8; ++c)
            guessed.append(
                window->findChild<QComboBox *>(QStringLiteral("ColumnChoice%1").arg(c))->currentText());
        const auto *records = window->findChild<QTableWidget *>(QStringLiteral("ImportRecords"));
        before = records->item(0, 5)->text();
        auto *year = window->findChild<QComboBox *>(QStringLiteral("ColumnChoice5"));
        year->setFocus();
        // Home moves a combo box to its first entry, here the one that leaves the column unfilled.
        // The cell is read again straight away: the preview must follow the choice without being
        // reopened.
        QTest::keyClick(year, Qt::Key_Home);
        after = records->item(0, 5)->text();
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("AddButton")), Qt::LeftButton);
    });
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Добавлено записей из файла goodreads.csv: 2.")});
    // The file's own column names as chosen for the eight catalogue columns: of the two ISBN
    // columns isbn13 is taken, and book_id is used for none.
    QCOMPARE(guessed, (QStringList{"(не заполнять)", "(не заполнять)", "authors", "title", "(не заполнять)",
                                   "original_publication_year", "(не заполнять)", "isbn13"}));
    QCOMPARE(before, QStringLiteral("1949"));
    QCOMPARE(after, QString());
    const std::vector<BookRow> rows = files.Rows();
    QCOMPARE(rows.size(), size_t(2));
    // The year is null although the file has 1949, so the librarian's choice reached the store and
    // not just the preview.
    QCOMPARE(rows[0], (BookRow{"<null>", "<null>", "George Orwell", "1984", "<null>", "<null>", "<null>",
                               "9780451524935"}));
}

void RecordImportTest::fileKindToldByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told"); // the one line of the box, or empty where the file is imported
    QTest::addColumn<int>("added");
    QFile marc(marcData(QStringLiteral("pymarc_testunimarc.dat")));
    if (!marc.open(QIODevice::ReadOnly))
        qFatal("no MARC test data");
    const QByteArray records = marc.readAll();
    QTest::newRow("MARC records named .csv") << "records.csv" << records << QString() << 1;
    QTest::newRow("a table named .mrc")
        << "table.mrc" << QByteArray("Автор;Название\nГоголь Н. В.;Мёртвые души\n") << QString() << 1;
    // The length is given because the literal contains zero bytes, at the first of which a plain C
    // string would end. With the 478 zeros added below, the file is 494 bytes long.
    QByteArray picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    picture += QByteArray(478, '\0');
    QTest::newRow("a picture named .mrc")
        << "picture.mrc" << picture
        << "Файл picture.mrc — не записи MARC (ISO 2709, MARCXML) и не таблица CSV; ничего не добавлено. "
           "Выберите файл .iso, .mrc, .xml или .csv."
        << 0;
}

void RecordImportTest::fileKindToldByContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    QFETCH(int, added);
    TestCatalogue files;
    files.Create();
    files.WriteConfig("[service]\n");
    // Despite the helper's name the bytes may be of any kind; the point is that the extension and
    // the content disagree.
    const QString path = writeCsv(files, name, bytes);
    BoxRecorder boxes;
    StartProgramOver(files);
    Preview seen;
    // A refused file gets a box and no preview, so just the file dialog is queued for it.
    if (told.isEmpty())
        pickFileAndAnswer(path, true, seen);
    else
        pickFile(path);
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    // Both values go into one arg() call, which fills the two places in a single pass; a "%" and
    // digit in the file name would not be taken for a place.
    const QString addedBox =
        QStringLiteral("Добавлено записей из файла %1: %2.").arg(name, QString::number(added));
    QCOMPARE(boxes.Texts(), told.isEmpty() ? QStringList{addedBox} : QStringList{told});
    QCOMPARE(int(files.Rows().size()), added);
}

void RecordImportTest::cancelledPreviewStoresNothing()
{
    TestCatalogue files;
    files.Create({kOld});
    files.WriteConfig("[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    Preview seen;
    pickFileAndAnswer(marcData(QStringLiteral("marcrecord_marcxml_1.xml")), false, seen);
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    // All twelve are offered, as kOld is not among the file's records.
    QCOMPARE(seen.records, 12);
    QCOMPARE(files.Rows().size(), size_t(1));
    QCOMPARE(Form1->ADOTable1->RowCount(), 1);
    // A cancel ends silently, without a closing line.
    QVERIFY(boxes.Boxes().empty());
}

// A long file: the progress window's "Отмена" while storing leaves the catalogue as it was.
void RecordImportTest::cancelledProgressStoresNothing()
{
    TestCatalogue files;
    files.Create({kOld});
    files.WriteConfig("[service]\n");
    QByteArray csv = "Автор,Название,Год\n";
    // Enough rows for storing to last until the progress window is up and can be clicked; a short
    // file could be done before that. The separator is a comma here, where most of the other
    // tables use a semicolon.
    for (int i = 0; i < 300000; ++i)
        csv += "Автор " + QByteArray::number(i) + ",Книга номер " + QByteArray::number(i) + ",2001\n";
    const QString path = writeCsv(files, QStringLiteral("long.csv"), csv);
    BoxRecorder boxes;
    StartProgramOver(files);
    Preview seen;
    pickFileAndAnswer(path, true, seen);
    bool cancelled = false;
    WhenModal(QStringLiteral("WorkProgress"), [&cancelled](QWidget *window) {
        auto *progress = static_cast<QProgressDialog *>(window);
        // The label shows that the window belongs to the storing of records. A cancel at some
        // earlier stage would prove nothing about records already written.
        QVERIFY(progress->labelText().startsWith(QStringLiteral("Добавление записей")));
        // Found by type alone, which is enough because QProgressDialog has a single push button,
        // its cancel button.
        QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        cancelled = true;
    });
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    QVERIFY(cancelled);
    QVERIFY2(seen.summary.contains(QStringLiteral("будет добавлено — 300000")), qPrintable(seen.summary));
    // Only kOld is left: rows written before the cancel must not remain.
    QCOMPARE(files.Rows().size(), size_t(1));
    QCOMPARE(Form1->ADOTable1->RowCount(), 1);
    QVERIFY(boxes.Boxes().empty());
}

// On a server the records go to the server in one transaction and the view is read again from it.
void RecordImportTest::serverCatalogueTakesTheRecords()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    const QString path = marcData(QStringLiteral("marcrecord_marcxml_1.xml"));
    TestServer server({kOld});
    // No Create() here: the records live on the server, and this object just supplies the
    // configuration that points to it.
    TestCatalogue files;
    files.WriteConfig("[catalogue]\nserver = " + server.Url().toUtf8() + "\n[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    // Checked before any window is driven, so that a failed connection is reported as such and not
    // as a dialog that didn't open.
    QVERIFY(Form1->ADOTable1->Active());
    Preview seen;
    pickFileAndAnswer(path, true, seen);
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    QCOMPARE(boxes.Texts(),
             QStringList{QStringLiteral("Добавлено записей из файла marcrecord_marcxml_1.xml: 12.")});
    const std::vector<BookRow> rows = server.Rows();
    QCOMPARE(rows.size(), size_t(13));
    // The server must hold what the tool stores in a file catalogue from the same records. The
    // first row is kOld, hence 1 + 12 = 13 in all.
    QCOMPARE(std::vector<BookRow>(rows.begin() + 1, rows.end()), importedByTheTool(path));
    QCOMPARE(Form1->ADOTable1->RowCount(), 13);
    QCOMPARE(Form1->ADOTable1->FieldByName(QStringLiteral("Название"))->AsString(), rows[1][3]);
}

// The reader's role may not add: that is said before any preview, and nothing is stored.
void RecordImportTest::readerOnTheServerIsRefused()
{
    if (!TestServer::Available())
        SKIP_WITHOUT_SERVICE(TestServer::MissingText());
    TestServer server({kOld});
    TestCatalogue files;
    files.WriteConfig("[catalogue]\nserver = " + server.Url(QStringLiteral("reader")).toUtf8() +
                      "\n[service]\n");
    BoxRecorder boxes;
    StartProgramOver(files);
    // The refusal follows the choice of the file, so the file dialog is queued and the preview is
    // not.
    pickFile(marcData(QStringLiteral("marcrecord_marcxml_1.xml")));
    ServiceItem(QStringLiteral("ImportRecords1"))->trigger();
    QCOMPARE(boxes.Texts().size(), 1);
    QVERIFY2(boxes.Texts()[0].contains(QStringLiteral("роли reader нельзя добавлять записи")),
             qPrintable(boxes.Texts()[0]));
    QCOMPARE(server.Rows().size(), size_t(1));
    QCOMPARE(Form1->ADOTable1->RowCount(), 1);
}

// The .moc include has to follow the class: it holds the meta-object code for a Q_OBJECT class
// declared in a .cpp file, and the test would not link without it.
SERVICE_WINDOW_TEST_MAIN(RecordImportTest)
#include "tst_recordimport.moc"
