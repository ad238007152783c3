// labels: the calibration sheet of a sheet of labels, and the offset the librarian measured on it
// kept in tomariy.conf. Runs in tomariy-catalogue-print, which draws; the sheets are glabels'
// templates where glabels-data is installed and the library's own from [labels].

#include "Commands.h"

#include "catalogue/CatalogueConfig.h"
#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/store/CatalogueAddress.h"
#include "output/labels/GlabelsTemplates.h"
#include "output/labels/LabelPdf.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

// The folder whose tomariy.conf holds the library's sheets and offsets: the program folder given
// in the catalogue's place, else the folder of the catalogue file. A server's address has none,
// so its sheets are glabels' alone and no offset is kept.
QString configFolder(const QString &given)
{
    if (CatalogueAddress(given).IsServer())
        return {};
    const QFileInfo info(given);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

// "1.5,-0.8": millimetres right and down, each within the range tomariy.conf takes.
QPointF offsetOf(const QString &given)
{
    const QStringList parts = given.split(u',');
    bool rightRead = false, downRead = false;
    const double right = parts.value(0).trimmed().toDouble(&rightRead);
    const double down = parts.value(1).trimmed().toDouble(&downRead);
    if (parts.size() != 2 || !rightRead || !downRead || std::abs(right) > 20 || std::abs(down) > 20)
        throw EUsage(Tr(Msg::LabelsBadOffset).arg(given));
    return {right, down};
}

QString millimetres(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

int RunLabels(const CommandLine &line, Console &console)
{
    const bool calibration = line.calibration;
    RequireUsage(line, calibration ? 2 : 1, {"--sheet", "--calibration", "--offset"});
    if (line.sheet.trimmed().isEmpty())
        throw EUsage(Tr(Msg::LabelsNeedSheet));
    if (calibration == !line.offset.isEmpty())
        throw EUsage(Tr(Msg::LabelsNeedWhat));
    const QString folder = configFolder(line.arguments[0]);
    const ProgramConfig config = folder.isEmpty() ? ProgramConfig{} : ReadProgramConfig(folder);
    const LabelSettings settings = config.labels.value_or(LabelSettings{});

    if (!calibration) {
        const QPointF offset = offsetOf(line.offset);
        if (folder.isEmpty())
            throw EUsage(Tr(Msg::AuthorMarksServerNeedsFolder));
        // The name as the sheets know it, so that the offset is found again whatever its case.
        const LabelSheet sheet = SheetNamed(line.sheet, settings.sheets);
        WriteLabelCalibration(folder, sheet.name, offset);
        console.out << Tr(Msg::LabelsOffsetKept)
                           .arg(sheet.name, QDir(folder).filePath(kCatalogueConfigFile),
                                millimetres(offset.x()), millimetres(offset.y()))
                    << Qt::endl;
        return 0;
    }
    const LabelSheet sheet = SheetNamed(line.sheet, settings.sheets);
    const QPointF offset = settings.CalibrationOf(sheet.name);
    WriteCalibrationPdf(line.arguments[1], sheet, offset);
    console.out << Tr(Msg::LabelsCalibrationWritten)
                       .arg(sheet.name, line.arguments[1], millimetres(offset.x()), millimetres(offset.y()))
                << Qt::endl;
    return 0;
}
