/*
 * Has a document drawn into a temporary PDF and submits that file to the chosen queue, turning a
 * refusal into an exception. The file is deleted on return, so submission must finish first.
 */
#include "PdfSpool.h"

#include "CupsQueue.h"
#include "platform/failure/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

void PrintThroughSpool(const PrintChoice &choice, const QString &jobName,
                       const std::function<void(QIODevice &)> &draw)
{
    QTemporaryFile spool(QDir::tempPath() + u'/' + QCoreApplication::applicationName() +
                         QStringLiteral("-print-XXXXXX.pdf"));
    if (!spool.open())
        throw Exception(
            QStringLiteral("Не удалось создать временный файл для печати: %1").arg(spool.errorString()));
    draw(spool);
    // CUPS opens the file by name and would miss bytes still in Qt's buffer.
    spool.flush();
    if (const std::optional<QString> refusal =
            SubmitToCupsQueue(choice.printer, spool.fileName(), jobName, choice.copies))
        throw Exception(
            QStringLiteral("Принтер %1 не принял задание «%2»: %3").arg(choice.printer, jobName, *refusal));
}
