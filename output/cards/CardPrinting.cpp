#include "CardPrinting.h"

#include "platform/failure/Exception.h"
#include "platform/printing/CupsQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinterInfo>
#include <QTemporaryFile>

CardsWritten PrintCards(const std::vector<CatalogueBook> &books, CardSheet sheet)
{
    const QString queue = QPrinterInfo::defaultPrinterName();
    if (queue.isEmpty())
        throw Exception(
            QStringLiteral("Принтер по умолчанию не выбран: карточки не напечатаны. Выберите принтер "
                           "в настройках системы или сохраните карточки в файл PDF."));
    QTemporaryFile spool(QDir::tempPath() + u'/' + QCoreApplication::applicationName() +
                         QStringLiteral("-cards-XXXXXX.pdf"));
    if (!spool.open())
        throw Exception(
            QStringLiteral("Не удалось создать временный файл для печати: %1").arg(spool.errorString()));
    const CardsWritten written = WriteCardsPdf(spool, books, sheet);
    spool.flush();
    if (const std::optional<QString> refusal =
            SubmitToCupsQueue(queue, spool.fileName(), QStringLiteral("Каталожные карточки")))
        throw Exception(QStringLiteral("Принтер %1 не принял карточки: %2").arg(queue, *refusal));
    return written;
}
