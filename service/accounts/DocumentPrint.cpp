#include "DocumentPrint.h"

#include "output/registers/RegisterPdf.h"
#include "platform/failure/Exception.h"
#include "platform/printing/CupsQueue.h"
#include "platform/printing/PrintDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

std::optional<QString> PrintDocument(const RegisterDocument &document, const QString &title, QWidget *owner)
{
    const std::optional<PrintChoice> choice = AskPrintChoice({title, owner});
    if (!choice)
        return std::nullopt;
    QTemporaryFile spool(QDir::tempPath() + u'/' + QCoreApplication::applicationName() +
                         QStringLiteral("-print-XXXXXX.pdf"));
    if (!spool.open() || spool.write(RegisterPdfBytes(document)) < 0 || !spool.flush())
        throw Exception(
            QStringLiteral("Не удалось создать временный файл для печати: %1").arg(spool.errorString()));
    if (const std::optional<QString> refusal =
            SubmitToCupsQueue(choice->printer, spool.fileName(), title, choice->copies))
        throw Exception(
            QStringLiteral("Принтер %1 не принял задание «%2»: %3").arg(choice->printer, title, *refusal));
    return choice->printer;
}
