// "Этикетки…" over a catalogue file with copies received and one written off, as a librarian
// uses it: each way of choosing copies gives a PDF whose barcodes scan back as exactly those
// copies, the written-off one named and left out; the first sheet's picture has its ink in the
// labels where the PDF has it; "Этикетки…" of "Экземпляры записи" opens on the copies chosen
// there; a sheet is found by part of its name and an unknown one refused with the nearest; a
// print job cancelled or refused by the printer is said so, and one taken reaches the queue.

#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/application/TApplication.h"
#include "platform/printing/PrintDialog.h"
#include "service/accounts/CopiesDialog.h"
#include "service/labels/LabelsDialog.h"
#include "tests/support/CatalogueView.h"
#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PrintQueue.h"
#include "tests/support/SampleBooks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTableWidget>
#include <QtTest>

namespace {

const QByteArray kConfig =
    "[labels]\nlibrary = Школа № 5\n"
    "sheet = Школьные 70x37; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37\n"
    "calibration = Школьные 70x37; 0,8 -0,4\n";

// КСУ № 1 of 2026 gives 1 and 2 (Война и мир); КСУ № 1 of 2027 gives 3 to 5 (3 and 4 Война и
// мир, 5 Евгений Онегин), of which 4 is written off.
void receive(const TestCatalogue &files)
{
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(CatalogueAddress(files.DatabasePath()));
    ReceiptHeader header;
    header.date = QDate(2026, 9, 1);
    header.source = QStringLiteral("дар");
    ReceiptItem two;
    two.line = 2, two.book = 1, two.count = 2, two.price = Money::FromKopecks(35000);
    StoreReceipt(*store, header, {two});
    header.date = QDate(2027, 1, 10);
    ReceiptItem one;
    one.line = 3, one.book = 2, one.count = 1, one.price = Money::FromKopecks(10000);
    StoreReceipt(*store, header, {two, one});
    StoreWriteOff(*store, {QDate(2027, 1, 20), WriteOffReason::Lost, {4}, {}});
}

template <class Widget>
Widget *child(QWidget &dialog, const char *name)
{
    Widget *found = dialog.findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

QStringList scanned(const QString &pdf)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    if (!RenderFirstPage(pdf, 300).save(png))
        return {};
    return ScannedBarcodes(png);
}

// The labels of the sheet whose cells have ink, each as the box of its ink, at `dpi`.
QList<QRect> inkedCells(const QImage &page, const LabelSheet &sheet, QPointF offset, int dpi)
{
    QList<QRect> inked;
    for (const QRectF &cell : sheet.Cells()) {
        const QRectF inside = cell.translated(offset).adjusted(0.5, 0.5, -0.5, -0.5);
        const QRect pixels =
            QRectF(inside.topLeft() * dpi / 25.4, inside.size() * dpi / 25.4).toRect() & page.rect();
        const QRect ink = InkBoundingBox(page.copy(pixels));
        inked.append(ink.isValid() ? ink.translated(pixels.topLeft()) : QRect());
    }
    return inked;
}

} // namespace

class LabelsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachChoiceGivesItsCopies_data();
    void eachChoiceGivesItsCopies();
    void copiesWindowOpensOnItsChoice();
    void sheetFoundByPartOfItsName();
    void printCancelledRefusedAndTaken_data();
    void printCancelledRefusedAndTaken();

private:
    std::unique_ptr<TestCatalogue> files_;
    std::unique_ptr<CatalogueView> view_;
};

void LabelsDialogTest::init()
{
    files_ = std::make_unique<TestCatalogue>();
    files_->Create(TwoBooks());
    files_->WriteConfig(kConfig);
    receive(*files_);
    view_ = std::make_unique<CatalogueView>(*files_);
}

void LabelsDialogTest::cleanup()
{
    view_.reset();
    files_.reset();
}

void LabelsDialogTest::eachChoiceGivesItsCopies_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("first");  // the batch's number, a range's first or a date's day of January 2027
    QTest::addColumn<int>("second"); // the batch's year (0: the latest), a range's last
    QTest::addColumn<QStringList>("barcodes");
    QTest::addColumn<bool>("writtenOffNamed");
    QTest::newRow("the latest year's batch") << "batchRadio" << 1 << 0 << QStringList{"3", "5"} << true;
    QTest::newRow("a batch of the year chosen")
        << "batchRadio" << 1 << 2026 << QStringList{"1", "2"} << false;
    QTest::newRow("a range of numbers") << "rangeRadio" << 2 << 5 << QStringList{"2", "3", "5"} << true;
    QTest::newRow("received since") << "sinceRadio" << 10 << 0 << QStringList{"3", "5"} << true;
}

void LabelsDialogTest::eachChoiceGivesItsCopies()
{
    QFETCH(QString, choice);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QStringList, barcodes);
    QFETCH(bool, writtenOffNamed);
    if (!BarcodeReaderPresent() || !PopplerToolsPresent())
        SKIP_WITHOUT_SERVICE("zbarimg and pdftoppm are needed: scripts/install-deps.sh --tests (zbar-tools, "
                             "poppler-utils)");
    BoxRecorder boxes;
    LabelsDialog dialog(view_->connection, nullptr);
    QVERIFY(!child<QRadioButton>(dialog, "chosenRadio")->isVisible());
    child<QComboBox>(dialog, "sheetCombo")->setCurrentText(QStringLiteral("Школьные 70x37"));
    child<QSpinBox>(dialog, "startSpin")->setValue(4);
    child<QRadioButton>(dialog, qPrintable(choice))->click();
    if (choice == u"batchRadio") {
        child<QSpinBox>(dialog, "batchNumberSpin")->setValue(first);
        QSpinBox *year = child<QSpinBox>(dialog, "batchYearSpin");
        year->setValue(second == 0 ? year->minimum() : second);
    } else if (choice == u"rangeRadio") {
        child<QSpinBox>(dialog, "fromSpin")->setValue(first);
        child<QSpinBox>(dialog, "toSpin")->setValue(second);
    } else {
        child<QDateEdit>(dialog, "sinceDate")->setDate(QDate(2027, 1, first));
    }
    const QString state = child<QLabel>(dialog, "stateLabel")->text();
    QVERIFY2(state.contains(QStringLiteral("этикеток %1, листов 1").arg(barcodes.size())), qPrintable(state));
    QCOMPARE(state.contains(QStringLiteral("Списанные экземпляры пропущены: инв. № 4.")), writtenOffNamed);

    const QString pdf = QDir(files_->Directory()).filePath(QStringLiteral("этикетки.pdf"));
    QVERIFY2(dialog.SaveToPdf(pdf), qPrintable(boxes.Texts().join(u'|')));
    QCOMPARE(scanned(pdf), barcodes);
    // The preview is the first sheet as printed: the same labels inked, in the same places.
    const int dpi = 72;
    const LabelSheet sheet = dialog.Sheet();
    const QList<QRect> printed = inkedCells(RenderFirstPage(pdf, dpi), sheet, QPointF(0.8, -0.4), dpi);
    const QList<QRect> shown = inkedCells(dialog.Preview(), sheet, QPointF(0.8, -0.4), dpi);
    QCOMPARE(printed.size(), shown.size());
    int inked = 0;
    for (qsizetype i = 0; i < printed.size(); ++i) {
        QCOMPARE(shown[i].isValid(), printed[i].isValid());
        if (!printed[i].isValid())
            continue;
        QCOMPARE(i, qsizetype(3 + inked++));
        QVERIFY2((shown[i].topLeft() - printed[i].topLeft()).manhattanLength() <= 3 &&
                     (shown[i].bottomRight() - printed[i].bottomRight()).manhattanLength() <= 3,
                 qPrintable(QStringLiteral("label %1").arg(i + 1)));
    }
    QCOMPARE(inked, barcodes.size());
    QVERIFY(boxes.Boxes().empty());
}

// The copies chosen in "Экземпляры записи" (or, with none chosen, every copy of the record).
void LabelsDialogTest::copiesWindowOpensOnItsChoice()
{
    BoxRecorder boxes;
    CopiesDialog copies(1, QStringLiteral("Толстой Л. Н. Война и мир"), view_->connection, nullptr);
    QCOMPARE(copies.LabelInventories(), (std::vector<qint64>{1, 2, 3, 4}));
    QTableWidget *table = copies.findChild<QTableWidget *>(QStringLiteral("copiesTable"));
    for (const int row : {1, 3})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(copies.LabelInventories(), (std::vector<qint64>{2, 4}));
    child<QPushButton>(copies, "labelsButton")->click();
    LabelsDialog *labels = copies.findChild<LabelsDialog *>();
    QVERIFY(labels);
    QVERIFY(child<QRadioButton>(*labels, "chosenRadio")->isChecked());
    QCOMPARE(labels->Selection().inventories, (std::vector<qint64>{2, 4}));
    const QString state = child<QLabel>(*labels, "stateLabel")->text();
    QVERIFY2(state.contains(QStringLiteral("Списанные экземпляры пропущены: инв. № 4.")), qPrintable(state));
    QVERIFY(!labels->Preview().isNull());
    QVERIFY(boxes.Boxes().empty());
}

void LabelsDialogTest::sheetFoundByPartOfItsName()
{
    BoxRecorder boxes;
    LabelsDialog dialog(view_->connection, nullptr);
    QComboBox *sheet = child<QComboBox>(dialog, "sheetCombo");
    QCOMPARE(sheet->itemText(0), QStringLiteral("Школьные 70x37"));
    QCompleter *completer = sheet->completer();
    completer->setCompletionPrefix(QStringLiteral("льные 70"));
    QCOMPARE(completer->currentCompletion(), QStringLiteral("Школьные 70x37"));
    sheet->setCurrentText(QStringLiteral("ШКОЛЬНЫЕ  70X37"));
    QCOMPARE(dialog.Sheet().name, QStringLiteral("Школьные 70x37"));

    sheet->setCurrentText(QStringLiteral("Школьные 70x73"));
    const QString said = child<QLabel>(dialog, "previewLabel")->text();
    QVERIFY2(said.contains(QStringLiteral("Школьные 70x37")), qPrintable(said));
    QVERIFY(dialog.Preview().isNull());
    const QString pdf = QDir(files_->Directory()).filePath(QStringLiteral("нет.pdf"));
    QVERIFY(!dialog.SaveToPdf(pdf));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(boxes.Boxes().size(), size_t(1));
    QVERIFY2(boxes.Texts()[0].contains(QStringLiteral("«Школьные 70x73» не известен")),
             qPrintable(boxes.Texts()[0]));
}

void LabelsDialogTest::printCancelledRefusedAndTaken_data()
{
    QTest::addColumn<QString>("printer"); // empty: the dialog cancelled; "queue": the test queue
    QTest::addColumn<QString>("said");
    QTest::newRow("cancelled") << ""
                               << "Печать отменена.";
    QTest::newRow("refused by the printer") << "Нет-Такого-Принтера"
                                            << "Принтер Нет-Такого-Принтера не принял";
    QTest::newRow("taken by the queue") << "queue"
                                        << "Этикетки (2) отправлены на принтер";
}

void LabelsDialogTest::printCancelledRefusedAndTaken()
{
    QFETCH(QString, printer);
    QFETCH(QString, said);
    const bool real = printer == u"queue";
    if (real) {
        printer = TestPrintQueue();
        if (const QString problem = PrintQueueProblem(printer); !problem.isEmpty())
            SKIP_WITHOUT_SERVICE(qPrintable(problem));
    }
    BoxRecorder boxes;
    QStringList asked;
    SetPrintDialogResponder([&](const PrintDialogRequest &request) {
        asked.append(request.title);
        return printer.isEmpty() ? std::optional<PrintChoice>() : std::optional(PrintChoice{printer, 1});
    });
    LabelsDialog dialog(view_->connection, nullptr);
    child<QComboBox>(dialog, "sheetCombo")->setCurrentText(QStringLiteral("Школьные 70x37"));
    std::optional<PrintJobWatch> watch;
    if (real)
        watch.emplace(printer);
    const bool printed = dialog.Print();
    SetPrintDialogResponder({});
    QCOMPARE(asked, QStringList{QStringLiteral("Этикетки")});
    QCOMPARE(printed, real);
    const QString shown =
        boxes.Texts().isEmpty() ? child<QLabel>(dialog, "stateLabel")->text() : boxes.Texts()[0];
    QVERIFY2(shown.contains(said), qPrintable(shown));
    if (real) {
        QTRY_VERIFY_WITH_TIMEOUT(watch->Arrived(), 30000);
        QCOMPARE(PdfPageCount(watch->File()), 1);
        QFile::remove(watch->File());
    }
}

int main(int argc, char **argv)
{
    // The print test waits up to 30 s for the print system; a box nobody answers fails sooner.
    qputenv("QTEST_FUNCTION_TIMEOUT", "45000");
    // libcups takes the user of its jobs once, at the first: the print test knows its job by it.
    PrintUnderOwnUser();
    // Its error box shows what a handler's failure says.
    TApplication application(argc, argv);
    LabelsDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_labelsdialog.moc"
