// Labels read back as a librarian's scanner and eye would: the PDF rendered at the printer's
// resolution and decoded by zbarimg gives back every barcode; every word lies inside its label's
// cell (pdftotext -bbox, ±0.2 mm); a spine text that cannot fit and a symbol that cannot fit are
// refused; modules are whole printer dots; glabels' installed templates are read by name.
#include "output/labels/GlabelsTemplates.h"
#include "output/labels/LabelPdf.h"
#include "platform/failure/Exception.h"
#include "tests/support/LabelReading.h"
#include "tests/support/MissingService.h"
#include "tests/support/PdfPages.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

// Labels are written to PDFs in a temporary folder and read back through other tools: rendered
// pages go to the barcode reader, words come back with their boxes, and the preview picture is
// compared with the printed page. Two sheets, a large and a small label, and a run of numbered
// items feed nearly all of these tests. Geometry is kept in millimetres and turned into points or
// pixels where it meets a tool's output. A test whose tools or templates are not installed is
// skipped, and refusals are checked by the exception and its message.
constexpr double kTolerance = 0.2; // mm

// 24 labels of 70 × 37 mm, as office sheets of three columns by eight rows are.
LabelSheet officeSheet()
{
    // The pitch equals the label, so neighbours touch: 3 × 70 fills the 210 mm of width and 8 × 37
    // takes 296 of the 297 mm of height. A small shift therefore carries a label into the next
    // cell or off the page.
    return DescribedSheet(
        QStringLiteral("Офисный 70x37; page 210 297; label 70 37; grid 3 8; origin 0 0; pitch 70 37"));
}

// Spine labels of 20 × 12 mm.
LabelSheet spineSheet()
{
    // The grid holds 9 × 22 = 198 labels and ends inside the page: 8 + 8 × 22 + 20 = 204 mm across
    // and 9 + 21 × 12.5 + 12 = 283.5 mm down.
    return DescribedSheet(
        QStringLiteral("Ярлыки 20x12; page 210 297; label 20 12; grid 9 22; origin 8 9; pitch 22 12.5"));
}

// Inventory numbers run from 5001, which lets a test work out an item's place from its number.
// Barcodes are the number padded to eight digits, as 00005001, but the fourth has letters and a
// hyphen, so codes that are not all digits are covered too.
std::vector<LabelItem> items(int count)
{
    std::vector<LabelItem> made;
    for (int i = 0; i < count; ++i) {
        const qint64 inventory = 5001 + i;
        const QString barcode =
            i == 3 ? QStringLiteral("LIB-5004") : QString::number(inventory).rightJustified(8, u'0');
        made.push_back({inventory, barcode, {QStringLiteral("84(2Рос=Рус)1"), QStringLiteral("П92")}});
    }
    return made;
}

// PDF words are measured in points, 72 to the inch of 25.4 mm: a 70 mm label is about 198.4 points
// wide.
QRectF inPoints(const QRectF &millimetres)
{
    return QRectF(millimetres.topLeft() * 72 / 25.4, millimetres.size() * 72 / 25.4);
}

// The word is in points and the cell in millimetres. The cell is widened on all four sides by the
// tolerance, 0.2 mm or about 0.57 points, and has to contain the whole word.
bool within(const QRectF &word, const QRectF &cell)
{
    const double slack = kTolerance * 72 / 25.4;
    return inPoints(cell).adjusted(-slack, -slack, slack, slack).contains(word);
}

} // namespace

class TestLabels : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole test object and goes with it, so file names carry the row's
    // values to keep rows from overwriting each other.
    QTemporaryDir dir_;

    QString pdfPath(const QString &name) { return dir_.filePath(name + QStringLiteral(".pdf")); }

private slots:
    void moduleWidth_data()
    {
        QTest::addColumn<int>("dpi");
        // The dots make modules of 0.254, 0.339, 0.254 and 0.250 mm in the order of the rows; all
        // have to reach kMinimumModule.
        QTest::addColumn<int>("dots");
        QTest::newRow("300 dpi") << 300 << 3;
        QTest::newRow("150 dpi") << 150 << 2;
        QTest::newRow("600 dpi") << 600 << 6;
        QTest::newRow("203 dpi thermal") << 203 << 2;
    }
    void moduleWidth()
    {
        QFETCH(int, dpi);
        QFETCH(int, dots);
        QCOMPARE(ModuleDots(dpi), dots);
        QCOMPARE(ModuleWidth(dpi), dots * 25.4 / dpi);
        QVERIFY(ModuleWidth(dpi) >= kMinimumModule);
        // Every bar starts and ends on a whole module, after a quiet zone of at least ten.
        const BarcodeSymbol symbol =
            EncodeBarcode(Symbology::Code128, QStringLiteral("00005001"), ModuleWidth(dpi), 10);
        QVERIFY(symbol.quietModules >= 10);
        // The width takes in the quiet zone on both sides: 80 modules with 10 quiet ones at each
        // end would be 100 modules wide.
        QCOMPARE(symbol.width, (symbol.modules + 2 * symbol.quietModules) * symbol.module);
        // The bars are positioned from the symbol's left edge, quiet zone included. The 1e-9 only
        // absorbs floating-point rounding.
        QVERIFY(symbol.bars.front().left() >= symbol.quietModules * symbol.module - 1e-9);
        QVERIFY(symbol.bars.back().right() <= (symbol.modules + symbol.quietModules) * symbol.module + 1e-9);
        for (const QRectF &bar : symbol.bars) {
            // Measured in modules, each bar's start and width must be whole numbers; a fraction
            // would put an edge between two printer dots and blur the bar.
            const double start = bar.left() / symbol.module, width = bar.width() / symbol.module;
            QVERIFY(std::abs(start - std::round(start)) < 1e-6 && std::abs(width - std::round(width)) < 1e-6);
        }
    }

    void scannedBack_data()
    {
        QTest::addColumn<int>("dpi");
        // The kind travels as an int, so LabelKind needs no metatype declaration; the test casts
        // it back.
        QTest::addColumn<int>("kind");
        QTest::newRow("barcode, 300 dpi") << 300 << int(LabelKind::Barcode);
        QTest::newRow("barcode, 150 dpi") << 150 << int(LabelKind::Barcode);
        QTest::newRow("both, 300 dpi") << 300 << int(LabelKind::Both);
    }
    void scannedBack()
    {
        QFETCH(int, dpi);
        QFETCH(int, kind);
        // Two tools are needed: pdftoppm to turn the page into pixels and zbarimg to decode them.
        if (!BarcodeReaderPresent() || !PopplerToolsPresent())
            SKIP_WITHOUT_SERVICE(
                "zbarimg and pdftoppm are needed: scripts/install-deps.sh --tests (zbar-tools, "
                "poppler-utils)");
        const QString pdf = pdfPath(QStringLiteral("scanned-%1-%2").arg(dpi).arg(kind));
        LabelOptions options;
        options.kind = LabelKind(kind);
        // The same resolution is used for laying out and for rendering, so a module of 3 dots at
        // 300 dpi comes out as 3 pixels.
        options.dotsPerInch = dpi;
        options.library = QStringLiteral("Школа № 5");
        // 24 items fill the office sheet exactly, hence the single page, and every position on it
        // has to scan.
        const std::vector<LabelItem> asked = items(24);
        const LabelsWritten written = WriteLabelsPdf(pdf, officeSheet(), asked, options);
        QCOMPARE(written.labels, 24);
        QCOMPARE(written.pages, 1);
        const QString png = dir_.filePath(QStringLiteral("page-%1-%2.png").arg(dpi).arg(kind));
        QVERIFY(RenderFirstPage(pdf, dpi).save(png));
        QStringList expected;
        for (const LabelItem &item : asked)
            expected.append(item.barcode);
        // Sorting takes the order in which the symbols are found on the page out of the
        // comparison; a lost, doubled or misread code still shows.
        expected.sort();
        QCOMPARE(ScannedBarcodes(png), expected);
    }

    void isbnScannedBack()
    {
        if (!BarcodeReaderPresent())
            SKIP_WITHOUT_SERVICE("zbarimg is needed: scripts/install-deps.sh --tests (zbar-tools)");
        // One pixel to the printer's dot at 300 dpi.
        // An ISBN-10 as the catalogue holds it, printed as the EAN-13 of its ISBN-13.
        const BarcodeSymbol symbol = EncodeIsbn(QStringLiteral("5-17-090026-0"), ModuleWidth(300), 15);
        const double dotsPerMm = 300 / 25.4;
        // The sizes are rounded up so that a part of a pixel at the edge is not cut off, and 20
        // more rows leave room beyond the bars' height.
        QImage image(
            QSize(int(std::ceil(symbol.width * dotsPerMm)), int(std::ceil(symbol.height * dotsPerMm)) + 20),
            QImage::Format_Grayscale8);
        // A new QImage holds uninitialised memory, so the background has to be painted before the
        // bars.
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawBarcode(painter, symbol, QPointF(0, 10), dotsPerMm);
        // The painter has to be finished before the image is saved.
        painter.end();
        const QString png = dir_.filePath(QStringLiteral("isbn.png"));
        QVERIFY(image.save(png));
        // The ISBN-10 loses its own check digit 0, gains 978 in front, and gets a new check digit:
        // the weighted sum of 978517090026 is 20 + 3 × 34 = 122, and 8 more reach 130.
        QCOMPARE(ScannedBarcodes(png), QStringList{QStringLiteral("9785170900268")});
    }

    // The number above with its last digit changed: the ISBN-10 sum becomes 188, which 11 does not
    // divide, where 187 = 17 × 11 was right.
    void notAnIsbnRefused()
    {
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 EncodeIsbn(QStringLiteral("5-17-090026-1"), ModuleWidth(300), 15));
    }

    void textsInCells_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("start");
        // Offsets are millimetres, to the right and down; a negative second figure moves the print
        // up.
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("barcode from the first") << int(LabelKind::Barcode) << 1 << QPointF();
        QTest::newRow("barcode from the fifth, calibrated")
            << int(LabelKind::Barcode) << 5 << QPointF(1.5, -0.8);
        QTest::newRow("spine") << int(LabelKind::Spine) << 3 << QPointF();
        QTest::newRow("both") << int(LabelKind::Both) << 2 << QPointF(-0.5, 0.7);
    }
    void textsInCells()
    {
        QFETCH(int, kind);
        QFETCH(int, start);
        QFETCH(QPointF, offset);
        if (!PopplerToolsPresent())
            SKIP_WITHOUT_SERVICE("pdftotext is needed: scripts/install-deps.sh --tests (poppler-utils)");
        const LabelSheet sheet = LabelKind(kind) == LabelKind::Spine ? spineSheet() : officeSheet();
        const QString pdf = pdfPath(QStringLiteral("cells-%1-%2").arg(kind).arg(start));
        LabelOptions options;
        options.kind = LabelKind(kind);
        options.start = start;
        options.offset = offset;
        options.library = QStringLiteral("Школьная библиотека");
        // Twelve labels stay on the first sheet from each start in the table: from the fifth they
        // take labels 5 to 16 of 24. The cells of one page are therefore enough to place every
        // word.
        const int count = 12;
        QCOMPARE(WriteLabelsPdf(pdf, sheet, items(count), options).labels, count);

        // The calibration moves everything printed, so the expected cells are moved by the same
        // amount before the words are looked up.
        std::vector<QRectF> cells = sheet.Cells();
        for (QRectF &cell : cells)
            cell.translate(offset);
        const std::vector<PdfWord> words = PdfWords(pdf);
        // Without this an empty reading would skip the loop and fail only later, at the count,
        // with less to go by.
        QVERIFY(!words.empty());
        int numbers = 0;
        for (const PdfWord &word : words) {
            // A word has to lie in one cell entirely; one that straddles two neighbours is found
            // in neither. Where widened cells overlap, the first in sheet order is taken.
            const auto cell = std::find_if(cells.begin(), cells.end(),
                                           [&](const QRectF &c) { return within(word.box, c); });
            QVERIFY2(cell != cells.end(),
                     qPrintable(word.text + QStringLiteral(" lies outside every label")));
            // Shelf marks do not parse as numbers, and the floor of 5000 keeps smaller figures
            // out. The rest gives the place: from start 5, number 5003 belongs at index 5 - 1 +
            // 5003 - 5001 = 6, the seventh label.
            bool isNumber = false;
            const qint64 inventory = word.text.toLongLong(&isNumber);
            if (isNumber && inventory > 5000) {
                // The n-th copy on the n-th label from the start position.
                QCOMPARE(qsizetype(cell - cells.begin()), qsizetype(start - 1 + inventory - 5001));
                ++numbers;
            }
        }
        // One number per label is expected, so a number missing or printed twice makes the total
        // differ from 12.
        QCOMPARE(numbers, count);
    }

    void previewIsThePrintedPage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::newRow("barcodes from the first label") << int(LabelKind::Barcode) << 1 << 12 << 1;
        // Labels 20 to 24 take five items on the first sheet and the other fifteen go to the
        // second.
        QTest::newRow("both from the 20th, on to a second sheet") << int(LabelKind::Both) << 20 << 20 << 2;
        QTest::newRow("spine labels") << int(LabelKind::Spine) << 3 << 40 << 1;
    }
    // The window's picture of the first sheet is the page the PDF prints: drawn from one layout,
    // pixel for pixel but for the type's anti-aliasing.
    void previewIsThePrintedPage()
    {
        QFETCH(int, kind);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(int, pages);
        if (!PopplerToolsPresent())
            SKIP_WITHOUT_SERVICE("pdftoppm is needed: scripts/install-deps.sh --tests (poppler-utils)");
        const LabelSheet sheet = LabelKind(kind) == LabelKind::Spine ? spineSheet() : officeSheet();
        LabelOptions options;
        options.kind = LabelKind(kind);
        options.start = start;
        options.offset = QPointF(0.8, -0.4);
        options.library = QStringLiteral("Школа № 5");
        // Bars of whole pixels of the pictures compared.
        const int dpi = 150;
        options.dotsPerInch = dpi;
        // The preview is drawn from this layout, while WriteLabelsPdf is handed the sheet, items
        // and options and not the layout, so the two page counts are checked separately.
        const LabelPages laid = LayOutLabels(sheet, items(count), options);
        QCOMPARE(int(laid.pages.size()), pages);
        const QString pdf = pdfPath(QStringLiteral("preview-%1-%2").arg(kind).arg(start));
        QCOMPARE(WriteLabelsPdf(pdf, sheet, items(count), options).pages, pages);
        QCOMPARE(PdfPageCount(pdf), pages);

        const QImage printed = RenderFirstPage(pdf, dpi);
        const QImage preview = LabelPagePicture(sheet, laid, options, dpi);
        // A page is not a whole number of pixels, 210 mm at 150 dpi being 1240.2, so the two
        // pictures may round differently by one.
        QVERIFY(std::abs(printed.width() - preview.width()) <= 1 &&
                std::abs(printed.height() - preview.height()) <= 1);
        // Each label's ink where the PDF has it, to two pixels (a third of a millimetre: the type's
        // anti-aliased edges, no label's place); the empty labels before the start empty in both.
        const auto near = [](QPoint a, QPoint b) {
            return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2;
        };
        int inked = 0;
        for (const QRectF &cell : sheet.Cells()) {
            // Inside the padding every label keeps clear, so that no neighbour's ink is taken in.
            const QRectF millimetres = cell.translated(options.offset).adjusted(0.5, 0.5, -0.5, -0.5);
            // The rectangle is cut to both pictures because the offset pushes the last column past
            // the paper: 210 + 0.8 - 0.5 = 210.3 mm. QImage::copy fills whatever lies outside an
            // image with zero pixels, which could be taken for ink.
            const QRect pixels =
                QRectF(millimetres.topLeft() * dpi / 25.4, millimetres.size() * dpi / 25.4).toRect() &
                printed.rect() & preview.rect();
            const QRect printedInk = InkBoundingBox(printed.copy(pixels)),
                        previewInk = InkBoundingBox(preview.copy(pixels));
            // A label has to be inked in both pictures or in neither; after this the printed side
            // alone tells whether there is anything to compare.
            QCOMPARE(previewInk.isValid(), printedInk.isValid());
            if (!printedInk.isValid())
                continue;
            ++inked;
            QVERIFY2(near(printedInk.topLeft(), previewInk.topLeft()) &&
                         near(printedInk.bottomRight(), previewInk.bottomRight()),
                     qPrintable(QStringLiteral("ink at %1,%2–%3,%4 printed, %5,%6–%7,%8 in the preview")
                                    .arg(printedInk.left())
                                    .arg(printedInk.top())
                                    .arg(printedInk.right())
                                    .arg(printedInk.bottom())
                                    .arg(previewInk.left())
                                    .arg(previewInk.top())
                                    .arg(previewInk.right())
                                    .arg(previewInk.bottom())));
        }
        // Ties the count to the layout, so two pictures that are both blank, and agree everywhere,
        // still fail. For the job that starts at label 20 it is five.
        QCOMPARE(inked, int(laid.pages.front().size()));
    }

    // A spine text too long for its label costs that label alone: the other two are printed and
    // the refused one is returned with its inventory number and a reason.
    void spineRefusedAndListed()
    {
        std::vector<LabelItem> asked = items(3);
        asked[1].shelfMark.index = QStringLiteral("84(2Рос=Рус)6-445.1234567");
        QTemporaryDir dir;
        LabelOptions options;
        options.kind = LabelKind::Spine;
        const LabelsWritten written =
            WriteLabelsPdf(dir.filePath(QStringLiteral("spine.pdf")), spineSheet(), asked, options);
        QCOMPARE(written.labels, 2);
        QCOMPARE(qsizetype(written.refused.size()), 1);
        QCOMPARE(written.refused[0].inventory, 5002);
        // The reason gives the label's size with decimal commas, and the type size of 6 points.
        QVERIFY2(written.refused[0].reason.contains(u"20,0 × 12,0 мм") &&
                     written.refused[0].reason.contains(u"6 пт"),
                 qPrintable(written.refused[0].reason));
    }

    // Unlike a long spine text, a symbol that does not fit stops the whole job with an exception,
    // and the message carries the label's size and the symbol's.
    void symbolRefusedWithBothSizes()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("narrow.pdf"));
        try {
            // Default options are used, so the test also depends on their kind printing a barcode.
            WriteLabelsPdf(pdf, spineSheet(), items(2), LabelOptions{});
            QFAIL("a symbol wider than its label was printed");
        } catch (const Exception &e) {
            QVERIFY2(e.Message().contains(u"20,0 × 12,0 мм"), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(QStringLiteral("«00005001» (")) &&
                         e.Message().contains(u"× 5,0 мм"),
                     qPrintable(e.Message()));
        }
        // The job must be refused without leaving an output file, empty or partial, at the path.
        QVERIFY2(!QFile::exists(pdf), "a refused job left a file behind");
    }

    void startOutsideTheSheetRefused()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        LabelOptions options;
        // Starts count from 1 and the office sheet has 24 labels, so 25 is the first value out of
        // range.
        options.start = 25;
        QVERIFY_THROWS_EXCEPTION(Exception, WriteLabelsPdf(buffer, officeSheet(), items(1), options));
    }

    void calibrationSheet()
    {
        if (!PopplerToolsPresent())
            SKIP_WITHOUT_SERVICE("pdftotext is needed: scripts/install-deps.sh --tests (poppler-utils)");
        const QString pdf = pdfPath(QStringLiteral("calibration"));
        const QPointF offset(2.0, 1.5);
        const LabelSheet sheet = officeSheet();
        WriteCalibrationPdf(pdf, sheet, offset);
        const std::vector<QRectF> cells = sheet.Cells();
        int numbered = 0;
        for (const PdfWord &word : PdfWords(pdf)) {
            bool isNumber = false;
            const int label = word.text.toInt(&isNumber);
            // The page may hold other words, so only numbers from 1 to 24 no taller than 8 points
            // are taken as label numbers.
            if (!isNumber || label < 1 || label > int(cells.size()) || word.box.height() > 8)
                continue;
            // Each label's number stands at its centre, moved by the offset.
            const QPointF centre = inPoints(cells[size_t(label - 1)].translated(offset)).center();
            // Both centres are in points, so the allowance of 1 is about 0.35 mm on each axis. A
            // figure elsewhere on the page that passed the filter is simply not counted.
            if (std::abs(word.box.center().x() - centre.x()) < 1 &&
                std::abs(word.box.center().y() - centre.y()) < 1)
                ++numbered;
        }
        // Every label needs its number at its centre; one misplaced number leaves the count short.
        QCOMPARE(numbered, int(cells.size()));
    }

    void glabelsTemplates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("label");
        QTest::addColumn<int>("labels");
        QTest::addColumn<QPointF>("first");
        // Sizes given in points are converted for comparison: the label is about 63.99 mm wide,
        // and the first one stands about 7.48 mm from the left and 15.49 mm from the top.
        QTest::newRow("Avery L7160, an equivalent of 7160, in points")
            << "Avery L7160" << QSizeF(181.4 * 25.4 / 72, 38.1) << 21
            << QPointF(21.2 * 25.4 / 72, 43.9 * 25.4 / 72);
        // The name is in lower case with a doubled space, and still has to find its sheet.
        QTest::newRow("Zweckform 3474, in millimetres")
            << "zweckform  3474" << QSizeF(70, 37) << 24 << QPointF(0, 0);
    }
    void glabelsTemplates()
    {
        QFETCH(QString, name);
        QFETCH(QSizeF, label);
        QFETCH(int, labels);
        QFETCH(QPointF, first);
        if (!QDir(DefaultGlabelsFolders().front()).exists())
            SKIP_WITHOUT_SERVICE(
                "glabels' templates are needed: scripts/install-deps.sh --tests (glabels-data)");
        const LabelSheet sheet = FindSheet(ReadGlabelsTemplates(), name);
        QCOMPARE(sheet.page, QSizeF(210, 297));
        // Converting points to millimetres leaves fractions, so sizes and positions are compared
        // to a hundredth of a millimetre.
        QVERIFY(std::abs(sheet.label.width() - label.width()) < 0.01 &&
                std::abs(sheet.label.height() - label.height()) < 0.01);
        QCOMPARE(int(sheet.Cells().size()), labels);
        QVERIFY(std::abs(sheet.Cells().front().left() - first.x()) < 0.01 &&
                std::abs(sheet.Cells().front().top() - first.y()) < 0.01);
    }

    void unknownSheetGetsTheNearest()
    {
        if (!QDir(DefaultGlabelsFolders().front()).exists())
            SKIP_WITHOUT_SERVICE(
                "glabels' templates are needed: scripts/install-deps.sh --tests (glabels-data)");
        try {
            // The name is one digit short of a real one. The message has to quote it as asked and
            // offer the near match from the templates, not just say that nothing was found.
            SheetNamed(QStringLiteral("Avery L716"), {officeSheet()});
            QFAIL("an unknown sheet was found");
        } catch (const Exception &e) {
            QVERIFY2(e.Message().contains(u"«Avery L716» не известен") &&
                         e.Message().contains(u"Avery L7160"),
                     qPrintable(e.Message()));
        }
    }

    // The library's own sheets are passed in beside the template folders. A name found among them
    // has to work with an empty folder, while any other name must fail with a message giving the
    // package to install and the folder searched.
    void missingTemplatesNameThePackage()
    {
        QTemporaryDir empty;
        // The library's own sheet needs no templates.
        QCOMPARE(SheetNamed(QStringLiteral("офисный  70X37"), {officeSheet()}, {empty.path()}).label,
                 QSizeF(70, 37));
        try {
            SheetNamed(QStringLiteral("Avery L7160"), {officeSheet()}, {empty.path()});
            QFAIL("templates were read from an empty folder");
        } catch (const Exception &e) {
            QVERIFY2(e.Message().contains(u"glabels-data") && e.Message().contains(empty.path()),
                     qPrintable(e.Message()));
        }
    }
};

// Drawing text needs the fonts of a GUI application object, which this main creates and the
// appless one does not.
QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
