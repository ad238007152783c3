// Runs poppler's tools on a PDF file and reads their answers.
#include "PdfPages.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

std::optional<QByteArray> RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace

bool PopplerToolsPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

std::optional<PdfInfo> ReadPdfInfo(const QString &pdfFile)
{
    const auto output = RunTool(QStringLiteral("pdfinfo"), {pdfFile});
    if (!output)
        return std::nullopt;
    PdfInfo info;
    const QString text = QString::fromUtf8(*output);
    const QRegularExpression pages(QStringLiteral("^Pages:\\s*(\\d+)\\s*$"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpression title(QStringLiteral("^Title:[ \\t]*(.*)$"),
                                   QRegularExpression::MultilineOption);
    if (const auto match = pages.match(text); match.hasMatch())
        info.pages = match.captured(1).toInt();
    if (const auto match = title.match(text); match.hasMatch())
        info.title = match.captured(1).trimmed();
    return info;
}

int PdfPageCount(const QString &pdfFile)
{
    return ReadPdfInfo(pdfFile).value_or(PdfInfo{}).pages;
}

QImage RenderFirstPage(const QString &pdfFile, int dotsPerInch)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    if (!RunTool(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                  QStringLiteral("-singlefile"), QStringLiteral("-png"), pdfFile, prefix}))
        return QImage();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRect InkBoundingBox(const QImage &page)
{
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            if (qRed(pixel) >= 200 && qGreen(pixel) >= 200 && qBlue(pixel) >= 200)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (right < 0)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

std::vector<PdfWord> PdfWords(const QString &pdfFile, int page)
{
    const auto output = RunTool(QStringLiteral("pdftotext"),
                                {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                 QStringLiteral("-l"), QString::number(page), pdfFile, QStringLiteral("-")});
    std::vector<PdfWord> words;
    if (!output)
        return words;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(QString::fromUtf8(*output)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString text = match.captured(5);
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.push_back({text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

QStringList ScannedBarcodes(const QString &imageFile)
{
    QProcess process;
    process.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), imageFile});
    process.waitForFinished(60000);
    QStringList found = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    found.sort();
    return found;
}

bool BarcodeReaderPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}
