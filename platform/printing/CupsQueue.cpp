// Direct calls into libcups for what Qt PrintSupport leaves out.
#include "CupsQueue.h"

#include <cups/cups.h>

namespace {

std::optional<PrinterResolution> ResolutionOf(ipp_attribute_t *attribute)
{
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attribute, 0, &y, &units);
    if (x <= 0 || y <= 0)
        return std::nullopt;
    if (units == IPP_RES_PER_CM)
        return PrinterResolution{int(x * 2.54 + 0.5), int(y * 2.54 + 0.5)};
    return PrinterResolution{x, y};
}

// The reason CUPS gave for its last refusal, without the closing full stop: the application
// error box adds its own.
QString LastCupsReason()
{
    QString reason = QString::fromUtf8(cupsLastErrorString());
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

} // namespace

std::optional<PrinterResolution> CupsDefaultResolution(const QString &queue)
{
    const QByteArray name = queue.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return std::nullopt;
    std::optional<PrinterResolution> resolution;
    if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t *attribute =
                cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution"))
            resolution = ResolutionOf(attribute);
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return resolution;
}

std::optional<QString> SubmitToCupsQueue(const QString &queue, const QString &pdfFile,
                                         const QString &jobName)
{
    const int jobId = cupsPrintFile(queue.toUtf8().constData(), pdfFile.toLocal8Bit().constData(),
                                    jobName.toUtf8().constData(), 0, nullptr);
    if (jobId == 0)
        return LastCupsReason();
    return std::nullopt;
}
