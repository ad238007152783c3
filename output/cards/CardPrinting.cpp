#include "CardPrinting.h"

#include "ListWriters.h"
#include "platform/failure/Exception.h"
#include "platform/printing/CupsQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

namespace {

// Draws the document into a spool file readable by its owner only and hands it to the queue.
void printThroughSpool(const PrintChoice &choice, const QString &jobName,
                       const std::function<void(QIODevice &)> &draw)
{
    QTemporaryFile spool(QDir::tempPath() + u'/' + QCoreApplication::applicationName() +
                         QStringLiteral("-print-XXXXXX.pdf"));
    if (!spool.open())
        throw Exception(
            QStringLiteral("Не удалось создать временный файл для печати: %1").arg(spool.errorString()));
    draw(spool);
    spool.flush();
    if (const std::optional<QString> refusal =
            SubmitToCupsQueue(choice.printer, spool.fileName(), jobName, choice.copies))
        throw Exception(
            QStringLiteral("Принтер %1 не принял задание «%2»: %3").arg(choice.printer, jobName, *refusal));
}

} // namespace

CardsWritten PrintCards(const std::vector<CatalogueBook> &books, CardSheet sheet, const PrintChoice &choice)
{
    CardsWritten written;
    printThroughSpool(choice, QStringLiteral("Каталожные карточки"),
                      [&](QIODevice &spool) { written = WriteCardsPdf(spool, books, sheet); });
    return written;
}

void PrintList(const LiteratureList &list, const PrintChoice &choice)
{
    printThroughSpool(choice, list.title.isEmpty() ? QStringLiteral("Список литературы") : list.title,
                      [&](QIODevice &spool) { WriteListPdf(list, spool); });
}
