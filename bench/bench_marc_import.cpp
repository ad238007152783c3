// import-marc of 100 000 RUSMARC records (ISO 2709, UTF-8), storing included, beside YAZ's own
// yaz-marcdump turning the same file into MARCXML in the same run; then the same records as
// MARCXML. Each figure is the best of three runs.
// Usage: bench_marc_import [records]   (default: 100000)

#include "GenerateCatalogue.h"
#include "catalogue/marc/MarcExport.h"
#include "catalogue/marc/MarcImport.h"
#include "catalogue/store/CatalogueWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

double yazMarcdump(const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess dump;
    dump.setStandardOutputFile(QProcess::nullDevice());
    dump.start(QStringLiteral("yaz-marcdump"), arguments);
    if (!dump.waitForFinished(-1) || dump.exitCode() != 0)
        std::printf("  yaz-marcdump failed: %s\n", dump.readAllStandardError().constData());
    return seconds(timer);
}

double importInto(const QString &catalogue, const QString &file, int records)
{
    QFile::remove(catalogue);
    GenerateCatalogue(catalogue, 0);
    QElapsedTimer timer;
    timer.start();
    const MarcImportResult result = ImportMarc(catalogue, {file});
    const double elapsed = seconds(timer);
    if (result.imported + result.duplicates != records)
        std::printf("  only %d of %d records imported\n", result.imported, records);
    return elapsed;
}

void line(const char *what, double ours, double baseline)
{
    std::printf("  %-44s %.3f s  (%.2f x yaz-marcdump; target <= 1.5)\n", what, ours, ours / baseline);
}

// The best of three runs: other work on the machine only ever adds time, to either side.
template <typename Run>
double best(const Run &run)
{
    double fastest = run();
    for (int i = 0; i < 2; ++i)
        fastest = std::min(fastest, run());
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.mdb"));
    const QString catalogue = dir.filePath(QStringLiteral("db.mdb"));
    GenerateCatalogue(source, records);
    const QString iso = dir.filePath(QStringLiteral("records.mrc"));
    const QString xml = dir.filePath(QStringLiteral("records.xml"));
    ExportMarc(source, iso);
    MarcExportOptions asXml;
    asXml.xml = true;
    ExportMarc(source, xml, asXml);

    std::printf("%d records, ISO 2709 %.1f MB, MARCXML %.1f MB\n", records, QFileInfo(iso).size() / 1048576.0,
                QFileInfo(xml).size() / 1048576.0);
    const double dumpIso = best([&] {
        return yazMarcdump({QStringLiteral("-o"), QStringLiteral("marcxml"), iso});
    });
    std::printf("  yaz-marcdump -o marcxml FILE >/dev/null:     %.3f s\n", dumpIso);
    line("import-marc ISO 2709 (stored):", best([&] { return importInto(catalogue, iso, records); }),
         dumpIso);
    const double dumpXml = best([&] {
        return yazMarcdump({QStringLiteral("-i"), QStringLiteral("marcxml"), QStringLiteral("-o"),
                            QStringLiteral("marcxml"), xml});
    });
    std::printf("  yaz-marcdump -i marcxml -o marcxml FILE:     %.3f s\n", dumpXml);
    line("import-marc MARCXML (stored):", best([&] { return importInto(catalogue, xml, records); }), dumpXml);
    std::fflush(stdout);
    return 0;
}
