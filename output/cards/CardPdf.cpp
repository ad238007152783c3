#include "CardPdf.h"

#include "CardGeometry.h"
#include "CardLayout.h"
#include "platform/failure/Exception.h"
#include "platform/files/NewFile.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

using namespace CardGeometry;

namespace {

constexpr int kResolution = 600;

double mm(double millimetres)
{
    return millimetres * kResolution / 25.4;
}

QPageLayout pageLayout(CardSheet sheet)
{
    if (sheet == CardSheet::OnePerPage)
        return QPageLayout(QPageSize(QSizeF(kWidth, kHeight), QPageSize::Millimeter, QStringLiteral("Card"),
                                     QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(),
                       QPageLayout::Millimeter);
}

// Short lines in the sheet's margin along every cut, clear of the cards themselves.
void drawCutMarks(QPainter &painter)
{
    QPen pen(Qt::black);
    pen.setWidthF(mm(0.2));
    painter.setPen(pen);
    const double right = kSheetLeft + kSheetColumns * kWidth, bottom = kSheetTop + kSheetRows * kHeight;
    for (int c = 0; c <= kSheetColumns; ++c) {
        const double x = mm(kSheetLeft + c * kWidth);
        painter.drawLine(QPointF(x, mm(kSheetTop - kCutMarkGap - kCutMarkLength)),
                         QPointF(x, mm(kSheetTop - kCutMarkGap)));
        painter.drawLine(QPointF(x, mm(bottom + kCutMarkGap)),
                         QPointF(x, mm(bottom + kCutMarkGap + kCutMarkLength)));
    }
    for (int r = 0; r <= kSheetRows; ++r) {
        const double y = mm(kSheetTop + r * kHeight);
        painter.drawLine(QPointF(mm(kSheetLeft - kCutMarkGap - kCutMarkLength), y),
                         QPointF(mm(kSheetLeft - kCutMarkGap), y));
        painter.drawLine(QPointF(mm(right + kCutMarkGap), y),
                         QPointF(mm(right + kCutMarkGap + kCutMarkLength), y));
    }
}

QPointF slotOrigin(int slot)
{
    return QPointF(mm(kSheetLeft + (slot % kSheetColumns) * kWidth),
                   mm(kSheetTop + (slot / kSheetColumns) * kHeight));
}

} // namespace

CardsWritten WriteCardsPdf(QIODevice &device, const std::vector<CatalogueBook> &books, CardSheet sheet,
                           const std::function<void(qint64, qint64)> &progress)
{
    QPdfWriter writer(&device);
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("Томарий"));
    writer.setTitle(QStringLiteral("Каталожные карточки"));
    writer.setPageLayout(pageLayout(sheet));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Exception(QStringLiteral("Не удалось начать файл PDF с карточками."));

    const int perPage = sheet == CardSheet::OnePerPage ? 1 : kSheetColumns * kSheetRows;
    CardsWritten written;
    int slot = 0;
    for (const CatalogueBook &book : books) {
        const CardLayout layout(CardTextOf(book), &writer);
        for (int card = 0; card < layout.CardCount(); ++card) {
            if (slot == perPage) {
                writer.newPage();
                slot = 0;
            }
            if (slot == 0) {
                ++written.pages;
                if (sheet == CardSheet::FourToA4)
                    drawCutMarks(painter);
            }
            layout.Draw(painter, card, sheet == CardSheet::OnePerPage ? QPointF() : slotOrigin(slot));
            ++slot;
            ++written.cards;
        }
        ++written.books;
        if (progress && (written.books % 256 == 0 || written.books == int(books.size())))
            progress(written.books, qint64(books.size()));
    }
    if (!painter.end())
        throw Exception(QStringLiteral("Не удалось дописать файл PDF с карточками."));
    return written;
}

CardsWritten WriteCardsPdf(const QString &path, const std::vector<CatalogueBook> &books, CardSheet sheet,
                           const std::function<void(qint64, qint64)> &progress)
{
    // Cards describe the library's books, nothing personal: the file is as readable as any the
    // user makes, so that a colleague can print it.
    NewDocument file(path, FileAccess::Shared);
    const CardsWritten written = WriteCardsPdf(file.Device(), books, sheet, progress);
    file.Finish();
    return written;
}

QImage FirstCardPicture(const CatalogueBook &book, int dotsPerInch)
{
    const double perMm = dotsPerInch / 25.4;
    QImage picture(QSize(int(kWidth * perMm), int(kHeight * perMm)), QImage::Format_RGB32);
    picture.setDotsPerMeterX(int(dotsPerInch / 0.0254));
    picture.setDotsPerMeterY(int(dotsPerInch / 0.0254));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const CardLayout layout(CardTextOf(book), &picture);
    layout.Draw(painter, 0, QPointF());
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}
