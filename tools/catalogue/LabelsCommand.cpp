// labels: the labels of copies chosen by inventory number, batch or date of receipt; the
// calibration sheet of a sheet of labels, and the offset the librarian measured on it kept in
// tomariy.conf. Runs in tomariy-catalogue-print, which draws; the sheets are glabels' templates
// where glabels-data is installed and the library's own from [labels].

#include "AccountsReading.h"
#include "Commands.h"

#include "catalogue/CatalogueConfig.h"
#include "catalogue/ImportTypes.h"
#include "catalogue/LibraryAuthorTable.h"
#include "catalogue/Messages.h"
#include "catalogue/backup/CatalogueBackup.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"
#include "output/labels/CopyLabels.h"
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

// The catalogue named on the command line: a program folder stands for the catalogue its program
// uses, the server of its tomariy.conf or its db.mdb.
CatalogueAddress catalogueOf(const QString &given)
{
    if (!QFileInfo(given).isDir())
        return CatalogueAddress(given);
    const ProgramCatalogue found = FindProgramCatalogue(given);
    return found.server.isEmpty() ? CatalogueAddress(found.file) : CatalogueAddress::Server(found.server);
}

LabelKind kindOf(const QString &given)
{
    if (given.isEmpty() || given == u"barcode")
        return LabelKind::Barcode;
    if (given == u"spine")
        return LabelKind::Spine;
    if (given == u"both")
        return LabelKind::Both;
    throw EUsage(Tr(Msg::LabelsBadKind).arg(given));
}

// The one choice of copies the command line makes.
CopySelection selectionOf(const CommandLine &line)
{
    const int forms =
        int(!line.inventories.isEmpty()) + int(!line.batch.isEmpty()) + int(!line.since.isEmpty());
    if (forms == 0)
        throw EUsage(Tr(Msg::LabelsNeedCopies));
    if (forms > 1)
        throw EUsage(Tr(Msg::LabelsCopiesTwice));
    if (line.textbooks && line.batch.isEmpty())
        throw EUsage(Tr(Msg::LabelsTextbooksNeedBatch));
    CopySelection selection;
    selection.fund = FundOf(line);
    if (!line.batch.isEmpty()) {
        const auto number = ReadBatchNumber(line.batch);
        if (!number)
            throw EUsage(Tr(Msg::LabelsBadBatch).arg(line.batch));
        selection.kind = CopySelection::Kind::Batch;
        selection.batchRecord = number->first;
        selection.batchYear = number->second;
    } else if (!line.since.isEmpty()) {
        selection.kind = CopySelection::Kind::Since;
        selection.since = RequiredDate(line, "--since", line.since);
    } else {
        selection.kind = CopySelection::Kind::Inventories;
        for (const QString &given : line.inventories) {
            const auto range = ReadInventoryRange(given);
            if (!range || range->second - range->first >= 100000)
                throw EUsage(Tr(Msg::LabelsBadInventory).arg(given));
            for (qint64 inventory = range->first; inventory <= range->second; ++inventory)
                selection.inventories.push_back(inventory);
        }
    }
    return selection;
}

void listLines(Console &console, const QString &heading, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    console.err << heading << '\n';
    for (const QString &line : lines)
        console.err << "  " << line << '\n';
    console.err.flush();
}

int printCopyLabels(const CommandLine &line, Console &console, const QString &folder,
                    const LabelSettings &settings)
{
    const QString &out = line.arguments[1];
    if (!out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        throw EUsage(Tr(Msg::LabelsNotPdf).arg(out));
    LabelOptions options;
    options.kind = kindOf(line.kind);
    options.start = int(WholeNumber("--start", line.start).value_or(1));
    options.dotsPerInch = int(WholeNumber("--dpi", line.dpi).value_or(kDefaultLabelDpi));
    options.library = settings.library;
    const CopySelection selection = selectionOf(line);
    // The sheet before the catalogue: a mistyped name costs no reading.
    const LabelSheet sheet = SheetNamed(line.sheet, settings.sheets);
    options.offset = settings.CalibrationOf(sheet.name);
    const std::shared_ptr<const AuthorTable> table =
        folder.isEmpty() ? nullptr : ReadLibraryAuthorTable(folder);

    const CopyLabels labels =
        ReadCopyLabels(*OpenCatalogueStore(catalogueOf(line.arguments[0])), selection, table.get());
    QStringList writtenOff;
    for (const Copy &copy : labels.chosen.writtenOff)
        writtenOff.append(
            QStringLiteral("инв. № %1 (акт № %2)").arg(copy.inventory).arg(copy.act.value_or(0)));
    listLines(console, Tr(Msg::LabelsWrittenOff).arg(writtenOff.size()), writtenOff);
    if (options.kind != LabelKind::Barcode)
        listLines(console, Tr(Msg::LabelsNotes).arg(labels.notes.size()), labels.notes);

    const LabelsWritten written = WriteLabelsPdf(out, sheet, labels.items, options);
    QStringList refused;
    for (const RefusedLabel &label : written.refused)
        refused.append(QStringLiteral("инв. № %1: %2").arg(label.inventory).arg(label.reason));
    listLines(console, Tr(Msg::LabelsRefused).arg(refused.size()), refused);
    console.out << Tr(Msg::LabelsWritten)
                       .arg(QString::number(written.labels), labels.chosen.what,
                            QString::number(written.pages), sheet.name, QString::number(options.start), out)
                << Qt::endl;
    return written.refused.empty() ? 0 : 1;
}

} // namespace

int RunLabels(const CommandLine &line, Console &console)
{
    const bool calibration = line.calibration;
    const bool copies = !calibration && line.offset.isEmpty() && line.arguments.size() == 2;
    if (copies)
        RequireUsage(
            line, 2,
            {"--sheet", "--kind", "--start", "--dpi", "--inventory", "--batch", "--since", "--textbooks"});
    else
        RequireUsage(line, calibration ? 2 : 1, {"--sheet", "--calibration", "--offset"});
    if (line.sheet.trimmed().isEmpty())
        throw EUsage(Tr(Msg::LabelsNeedSheet));
    if (!copies && calibration == !line.offset.isEmpty())
        throw EUsage(Tr(Msg::LabelsNeedCopies));
    const QString folder = configFolder(line.arguments[0]);
    const ProgramConfig config = folder.isEmpty() ? ProgramConfig{} : ReadProgramConfig(folder);
    const LabelSettings settings = config.labels.value_or(LabelSettings{});
    if (copies)
        return printCopyLabels(line, console, folder, settings);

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
