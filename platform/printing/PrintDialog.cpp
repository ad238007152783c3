/*
 * Gets a printer and a copy count from the installed responder, or from Qt's modal print dialog
 * when there is none. The responder is a single function shared by the whole process and consulted
 * on each request.
 */
#include "PrintDialog.h"

#include "platform/failure/Exception.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

PrintDialogResponder &responder()
{
    static PrintDialogResponder instance;
    return instance;
}

} // namespace

void SetPrintDialogResponder(PrintDialogResponder r)
{
    responder() = std::move(r);
}

std::optional<PrintChoice> AskPrintChoice(const PrintDialogRequest &request)
{
    // Asked before the printer check, so tests work on machines without printers.
    if (responder())
        return responder()(request);
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        throw Exception(
            QStringLiteral("В системе нет ни одного принтера: %1 не напечатаны. Добавьте принтер в "
                           "настройках системы или сохраните документ в файл PDF.")
                .arg(request.title.toLower()));
    QPrinter printer;
    printer.setPrinterName(QPrinterInfo::defaultPrinterName());
    QPrintDialog dialog(&printer, request.owner);
    dialog.setWindowTitle(QStringLiteral("Печать: %1").arg(request.title));
    // The document goes to a queue as the PDF we drew: the dialog chooses where and how many.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    // A queue receives the whole PDF, so choices of pages would have no effect.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted || printer.printerName().isEmpty())
        return std::nullopt;
    // The dialog stores the accepted settings in printer; a count below one becomes one.
    return PrintChoice{printer.printerName(), std::max(1, printer.copyCount())};
}
