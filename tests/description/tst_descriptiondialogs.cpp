// The windows of the Сервис menu for descriptions, cards and lists, driven as a librarian drives
// them (typed keys, clicks, the file dialog) offscreen over a real catalogue file: the description
// rebuilt while typing and stored at once, a refusal that keeps the typing, the pending edit
// ended first, cards of the view in its order with a preview, and a list written to a file.

#include "catalogue/description/FullerRecordStore.h"
#include "platform/application/MessageBoxes.h"
#include "platform/application/TApplication.h"
#include "platform/data/Fields.h"
#include "platform/printing/PrintDialog.h"
#include "service/description/CatalogueCardsDialog.h"
#include "service/description/DescriptionWindows.h"
#include "service/description/LiteratureListDialog.h"
#include "service/description/RecordDescriptionDialog.h"
#include "service/description/ViewRecords.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PrintQueue.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

const std::vector<BookRow> kBooks = {
    {"821.161.1", "84(2Рос=Рус)1", "Пушкин А. С.", "Евгений Онегин", "Худож. лит.", "1978", "352 с.",
     "5-280-00001-9"},
    {"", "26.8", "", "Реки России", "Наука", "2001", "", ""},
    {"", "84(2Рос=Рус)1", "Абрамов Ф. А.", "Братья и сёстры", "", "1990", "", ""},
};

template <class Widget>
Widget *child(QWidget *parent, const char *name)
{
    auto *found = parent->findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// Answers the next file dialog with `path`, as a librarian types a name and presses Enter.
void answerFileDialog(const QString &path)
{
    QTimer::singleShot(0, [path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            answerFileDialog(path);
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
}

QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

} // namespace

class DescriptionDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void typingRebuildsTheDescriptionAndSaveStoresIt();
    void refusedStoreShowsTheBoxAndKeepsTheTyping();
    void closingOverChangesAsksFirst_data();
    void closingOverChangesAsksFirst();
    void authorMarkIsProposedFromTheLibrarysTable_data();
    void authorMarkIsProposedFromTheLibrarysTable();
    void openingEndsThePendingEditFirst();
    void noCurrentRecordIsReported();
    void cardsOfTheViewInItsOrderWithAPreview();
    void listOfTheViewToAFile();
    void printAsksForThePrinter_data();
    void printAsksForThePrinter();
    void printsToTheChosenQueue();
};

void DescriptionDialogsTest::typingRebuildsTheDescriptionAndSaveStoresIt()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    RecordDescriptionDialog dialog(nullptr, view.connection, CurrentBook(view.table, view.connection));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(child<QLineEdit>(&dialog, "authorEdit")->isReadOnly());
    QCOMPARE(child<QLineEdit>(&dialog, "authorEdit")->text(), QStringLiteral("Пушкин А. С."));
    auto *description = child<QPlainTextEdit>(&dialog, "descriptionView");
    QCOMPARE(description->toPlainText(),
             QStringLiteral("Пушкин, А. С. Евгений Онегин / А. С. Пушкин. – [Б. м.] : Худож. "
                            "лит., 1978. – 352 с. – ISBN 5-280-00001-9."));

    QLineEdit *places = child<QLineEdit>(&dialog, "placesEdit");
    places->setFocus();
    TypeText(places, QStringLiteral("Москва"));
    TypeText(child<QLineEdit>(&dialog, "otherTitleEdit"), QStringLiteral("роман в стихах"));
    QCOMPARE(description->toPlainText(),
             QStringLiteral("Пушкин, А. С. Евгений Онегин : роман в стихах / А. С. Пушкин. – "
                            "Москва : Худож. лит., 1978. – 352 с. – ISBN 5-280-00001-9."));
    QCOMPARE(child<QLabel>(&dialog, "stateLabel")->text(), QStringLiteral("Изменения не сохранены."));

    QTest::mouseClick(child<QPushButton>(&dialog, "saveButton"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&dialog, "stateLabel")->text(), QStringLiteral("Сохранено."));
    // Stored at once: another program's connection reads it.
    CatalogueView other(files);
    const FullerRecord stored = FullerRecordStore(other.connection).Read(1);
    QCOMPARE(stored.places, QStringLiteral("Москва"));
    QCOMPARE(stored.otherTitle, QStringLiteral("роман в стихах"));
    QCOMPARE(files.Rows()[0], BookRow(kBooks[0]));
}

void DescriptionDialogsTest::refusedStoreShowsTheBoxAndKeepsTheTyping()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    BoxRecorder boxes;
    RecordDescriptionDialog dialog(nullptr, view.connection, CurrentBook(view.table, view.connection));
    dialog.show();
    files.Execute(QStringLiteral("DELETE FROM Main WHERE Key = 1"));
    TypeText(child<QLineEdit>(&dialog, "placesEdit"), QStringLiteral("Тверь"));
    QTest::mouseClick(child<QPushButton>(&dialog, "saveButton"), Qt::LeftButton);
    QCOMPARE(boxes.Boxes().size(), size_t(1));
    QVERIFY2(boxes.Texts().join(u' ').contains(QStringLiteral("удалена другой программой")),
             qPrintable(boxes.Texts().join(u' ')));
    QCOMPARE(child<QLineEdit>(&dialog, "placesEdit")->text(), QStringLiteral("Тверь"));
    QVERIFY(child<QLabel>(&dialog, "stateLabel")->text().startsWith(QStringLiteral("Не сохранено")));
    QVERIFY(dialog.isVisible());
}

void DescriptionDialogsTest::closingOverChangesAsksFirst_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("open");
    QTest::newRow("nothing typed: no question") << false << false << 0 << false << false;
    QTest::newRow("Да stores and closes") << true << false << int(IDYES) << true << false;
    QTest::newRow("Нет drops and closes") << true << false << int(IDNO) << false << false;
    QTest::newRow("Отмена stays") << true << false << int(IDCANCEL) << false << true;
    QTest::newRow("Escape asks too") << true << true << int(IDCANCEL) << false << true;
}

void DescriptionDialogsTest::closingOverChangesAsksFirst()
{
    QFETCH(bool, typed);
    QFETCH(bool, byEscape);
    QFETCH(int, answer);
    QFETCH(bool, stored);
    QFETCH(bool, open);
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    BoxRecorder boxes;
    boxes.Answer(answer);
    RecordDescriptionDialog dialog(nullptr, view.connection, CurrentBook(view.table, view.connection));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *places = child<QLineEdit>(&dialog, "placesEdit");
    if (typed)
        TypeText(places, QStringLiteral("Тверь"));
    if (byEscape)
        QTest::keyClick(places, Qt::Key_Escape);
    else
        QTest::mouseClick(child<QPushButton>(&dialog, "closeButton"), Qt::LeftButton);

    QCOMPARE(boxes.Boxes().size(), size_t(typed ? 1 : 0));
    if (typed) {
        const MessageBoxRequest &box = boxes.Boxes().front();
        QCOMPARE(box.text, QStringLiteral("Сохранить изменения?"));
        QCOMPARE(box.style & MB_TYPEMASK, unsigned(MB_YESNOCANCEL));
    }
    QCOMPARE(dialog.isVisible(), open);
    if (open)
        QCOMPARE(places->text(), QStringLiteral("Тверь"));
    CatalogueView other(files);
    QCOMPARE(FullerRecordStore(other.connection).Read(1).places,
             stored ? QStringLiteral("Тверь") : QString());
}

void DescriptionDialogsTest::openingEndsThePendingEditFirst()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    QWidget window;
    view.table.Edit();
    view.table.FieldByName(QStringLiteral("Автор"))->SetAsString(QStringLiteral("Пушкин, А.С."));
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        shown = child<QPlainTextEdit>(dialog, "descriptionView")->toPlainText();
        child<QPushButton>(dialog, "closeButton")->click();
    });
    ShowRecordDescription(&window, &view.table, &view.connection);
    QCOMPARE(view.table.State(), dsBrowse);
    QCOMPARE(files.Rows()[0][2], QStringLiteral("Пушкин, А.С."));
    QVERIFY2(shown.startsWith(QStringLiteral("Пушкин, А. С. Евгений Онегин / А. С. Пушкин.")),
             qPrintable(shown));
}

void DescriptionDialogsTest::noCurrentRecordIsReported()
{
    TestCatalogue files;
    files.Create({});
    CatalogueView view(files);
    BoxRecorder boxes;
    ShowRecordDescription(nullptr, &view.table, &view.connection);
    QCOMPARE(boxes.Boxes().size(), size_t(1));
    QVERIFY(boxes.Texts().first().contains(QStringLiteral("нет текущей записи")));
}

void DescriptionDialogsTest::cardsOfTheViewInItsOrderWithAPreview()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    view.table.SetIndexFieldNames(QStringLiteral("Название"));
    view.table.SetFilter(QStringLiteral("ББК='84(2Рос=Рус)1'"));
    view.table.SetFiltered(true);
    CatalogueCardsDialog dialog(nullptr, view.table, view.connection);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The current record's card is previewed first.
    QVERIFY(!child<QLabel>(&dialog, "previewLabel")->pixmap().isNull());
    QCOMPARE(child<QLabel>(&dialog, "stateLabel")->text(), QStringLiteral("Записей: 1"));
    child<QRadioButton>(&dialog, "viewRadio")->click();
    QCOMPARE(child<QLabel>(&dialog, "stateLabel")->text(), QStringLiteral("Записей: 2"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("карточки.pdf"));
    answerFileDialog(pdf);
    QTest::mouseClick(child<QPushButton>(&dialog, "pdfButton"), Qt::LeftButton);
    QVERIFY2(child<QLabel>(&dialog, "stateLabel")
                 ->text()
                 .startsWith(QStringLiteral("Записано карточек: 2 (страниц: 2)")),
             qPrintable(child<QLabel>(&dialog, "stateLabel")->text()));
    // The view's order: by title, Братья before Евгений.
    const QString text = pdfText(pdf);
    QVERIFY2(text.indexOf(QStringLiteral("Братья и сёстры")) <
                     text.indexOf(QStringLiteral("Евгений Онегин")) &&
                 text.indexOf(QStringLiteral("Братья и сёстры")) >= 0,
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Реки России")));
}

void DescriptionDialogsTest::listOfTheViewToAFile()
{
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    LiteratureListDialog dialog(nullptr, view.table, view.connection);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The empty title line suggests this month's, never a fixed date.
    QCOMPARE(child<QLineEdit>(&dialog, "titleEdit")->placeholderText(),
             LiteratureListDialog::TitleSuggestion(QDate::currentDate()));
    QCOMPARE(LiteratureListDialog::TitleSuggestion(QDate(2027, 1, 15)),
             QStringLiteral("Новые поступления, январь 2027"));
    TypeText(child<QLineEdit>(&dialog, "titleEdit"), QStringLiteral("Новые поступления"));
    child<QCheckBox>(&dialog, "groupCheck")->click();
    const QString expected =
        QStringLiteral("Новые поступления\n\n26. Науки о Земле\n1. Реки России. – [Б. м.] : Наука, 2001.\n\n"
                       "84. Художественная литература\n2. Абрамов, Ф. А. Братья и сёстры / Ф. А. Абрамов. – "
                       "[Б. м. : б. и.], "
                       "1990.\n3. Пушкин, А. С. Евгений Онегин / А. С. Пушкин. – [Б. м.] : Худож. "
                       "лит., 1978. – 352 с. – ISBN 5-280-00001-9.\n");
    const QString shown = child<QPlainTextEdit>(&dialog, "listView")->toPlainText();
    QVERIFY2(shown == expected, qPrintable(shown));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("список.txt"));
    answerFileDialog(path);
    QTest::mouseClick(child<QPushButton>(&dialog, "saveButton"), Qt::LeftButton);
    QCOMPARE(QString::fromUtf8(FileBytes(path)), expected);
}

// Printing from the cards and list windows opens the print dialog first: its title names the
// document, a cancelled dialog prints nothing, and the printer chosen there is the one asked.
void DescriptionDialogsTest::printAsksForThePrinter_data()
{
    QTest::addColumn<bool>("cards");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cards, cancelled") << true << true;
    QTest::newRow("cards, a printer chosen") << true << false;
    QTest::newRow("list, cancelled") << false << true;
    QTest::newRow("list, a printer chosen") << false << false;
}

void DescriptionDialogsTest::printAsksForThePrinter()
{
    QFETCH(bool, cards);
    QFETCH(bool, cancel);
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    BoxRecorder boxes;
    QStringList asked;
    SetPrintDialogResponder([&](const PrintDialogRequest &request) -> std::optional<PrintChoice> {
        asked.append(request.title);
        if (cancel)
            return std::nullopt;
        return PrintChoice{QStringLiteral("Нет-Такого-Принтера"), 2};
    });
    std::unique_ptr<QDialog> dialog;
    if (cards)
        dialog = std::make_unique<CatalogueCardsDialog>(nullptr, view.table, view.connection);
    else
        dialog = std::make_unique<LiteratureListDialog>(nullptr, view.table, view.connection);
    dialog->show();
    QTest::mouseClick(child<QPushButton>(dialog.get(), "printButton"), Qt::LeftButton);
    SetPrintDialogResponder({});

    QCOMPARE(asked, QStringList{cards ? QStringLiteral("Каталожные карточки")
                                      : QStringLiteral("Список литературы")});
    const QString state = child<QLabel>(dialog.get(), "stateLabel")->text();
    if (cancel) {
        QCOMPARE(state, QStringLiteral("Печать отменена."));
        QVERIFY(boxes.Boxes().empty());
    } else {
        QCOMPARE(boxes.Boxes().size(), size_t(1));
        QVERIFY2(boxes.Texts().first().contains(QStringLiteral("Принтер Нет-Такого-Принтера не принял")),
                 qPrintable(boxes.Texts().first()));
    }
}

void DescriptionDialogsTest::printsToTheChosenQueue()
{
    const QString queue = TestPrintQueue();
    if (const QString problem = PrintQueueProblem(queue); !problem.isEmpty())
        SKIP_WITHOUT_SERVICE(qPrintable(problem));
    TestCatalogue files;
    files.Create(kBooks);
    CatalogueView view(files);
    BoxRecorder boxes;
    SetPrintDialogResponder([&](const PrintDialogRequest &) { return std::optional(PrintChoice{queue, 1}); });
    CatalogueCardsDialog dialog(nullptr, view.table, view.connection);
    PrintJobWatch watch(queue);
    const bool printed = dialog.Print();
    SetPrintDialogResponder({});
    QVERIFY2(printed, qPrintable(boxes.Texts().join(u'|')));
    QTRY_VERIFY_WITH_TIMEOUT(watch.Arrived(), 30000);
    // cups-pdf draws the job again through Ghostscript, whose Cyrillic text pdftotext cannot map
    // back: the job is known by its queue and its pages.
    QVERIFY(PdfPageCount(watch.File()) > 0);
    QFile::remove(watch.File());
}

void DescriptionDialogsTest::authorMarkIsProposedFromTheLibrarysTable_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("stored"); // the record's mark before the window opens
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("said");
    const QByteArray config = "[labels]\nauthor-table = authors.txt\n";
    const QByteArray table = "# made up for the test\nПуш 90\nПушк 91\n";
    QTest::newRow("empty mark: proposed") << config << table << ""
                                          << "П91"
                                          << "Авторский знак П91 вычислен";
    QTest::newRow("the record's own mark stays") << config << table << "П92"
                                                 << "П92"
                                                 << "";
    QTest::newRow("no table: as before") << QByteArray() << table << ""
                                         << ""
                                         << "";
    QTest::newRow("broken table: named, no proposal") << config << QByteArray("Пуш 90\nПушк\n") << ""
                                                      << ""
                                                      << "authors.txt, строка 2";
    QTest::newRow("no entry for the letter") << config << QByteArray("Абр 1\n") << ""
                                             << ""
                                             << "нет строки на букву «П»";
}

// The proposed mark is in its line, not stored: closing asks first, and "Сохранить" stores what
// the line holds.
void DescriptionDialogsTest::authorMarkIsProposedFromTheLibrarysTable()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, table);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, said);
    TestCatalogue files;
    files.Create(kBooks);
    if (!config.isEmpty())
        files.WriteConfig(config);
    {
        QFile file(QDir(files.Directory()).filePath(QStringLiteral("authors.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(table);
    }
    CatalogueView view(files);
    if (!stored.isEmpty()) {
        FullerRecord given;
        given.authorMark = stored;
        FullerRecordStore(view.connection).Write(1, given);
    }
    // The program runs in its own folder, where tomariy.conf lies.
    const QString before = QDir::currentPath();
    QDir::setCurrent(files.Directory());
    RecordDescriptionDialog dialog(nullptr, view.connection, CurrentBook(view.table, view.connection));
    QDir::setCurrent(before);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(child<QLineEdit>(&dialog, "authorMarkEdit")->text(), shown);
    const QString state = child<QLabel>(&dialog, "stateLabel")->text();
    QVERIFY2(said.isEmpty() ? state.isEmpty() : state.contains(said), qPrintable(state));

    QCOMPARE(FullerRecordStore(view.connection).Read(1).authorMark, stored);
    const bool proposed = stored.isEmpty() && !shown.isEmpty();
    BoxRecorder boxes;
    boxes.Answer(IDCANCEL);
    dialog.reject();
    QCOMPARE(boxes.Boxes().size(), size_t(proposed ? 1 : 0));
    if (!proposed)
        return;
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(child<QPushButton>(&dialog, "saveButton"), Qt::LeftButton);
    QCOMPARE(FullerRecordStore(view.connection).Read(1).authorMark, shown);
}

int main(int argc, char **argv)
{
    // A box or modal loop that nobody answers fails the test quickly instead of hanging it.
    // The print test waits up to 30 s for the print system; a box nobody answers fails sooner.
    qputenv("QTEST_FUNCTION_TIMEOUT", "45000");
    // libcups takes the user of its jobs once, at the first: the print tests know their own jobs
    // by it, and the first job may be any test's.
    PrintUnderOwnUser();
    TApplication application(argc, argv);
    DescriptionDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_descriptiondialogs.moc"
