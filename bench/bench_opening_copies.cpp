// Opening the real program over a catalogue of 100 000 records that keeps 100 000 copies in its
// books of account, beside the same catalogue without them, in the same run: the time from the
// program's start to its grid's first painted rows (the program's own stamp,
// TOMARIY_REPORT_FIRST_PAINT=1, on the monotonic clock all processes share). Both folders have a
// tomariy.conf with a [service] section, so the Сервис menu with the accounts' windows is built.
// The two alternate over several runs; the medians and their ratio are printed (target: the
// copies cost nothing, a ratio of 1). Needs an X display (scripts/bench.sh runs it under Xvfb).
// Usage: bench_opening_copies [--runs N]

#include "GenerateCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const int kRecords = 100000;

double monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A program folder: the program, the catalogue and a tomariy.conf that shows the Сервис menu.
QString programFolder(const QTemporaryDir &dir, const QString &name, const QString &catalogue)
{
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    if (!QFile::copy(QStringLiteral(PROGRAM_PATH), folder + QStringLiteral("/tomariy")) ||
        !QFile::copy(catalogue, folder + QStringLiteral("/db.mdb")))
        qFatal("cannot set up %s", qPrintable(folder));
    writeFile(folder + QStringLiteral("/tomariy.conf"), "[service]\n");
    return folder;
}

// One copy of every record, received by Key through the tool as a librarian would.
void receiveOneCopyOfEach(const QString &catalogue, const QTemporaryDir &dir)
{
    QByteArray items = "Key;Экземпляров;Цена;Место\n";
    for (int key = 1; key <= kRecords; ++key)
        items += QByteArray::number(key) + ";1;" + QByteArray::number(100 + key % 900) + ",00;абонемент\n";
    const QString itemsPath = dir.filePath(QStringLiteral("items.csv"));
    writeFile(itemsPath, items);
    QProcess tool;
    tool.start(QStringLiteral(TOOL_PATH),
               {QStringLiteral("receive"), catalogue, itemsPath, QStringLiteral("--date"),
                QStringLiteral("2027-01-10"), QStringLiteral("--source"), QStringLiteral("ООО «Книжный мир»"),
                QStringLiteral("--first-inventory"), QStringLiteral("1")});
    if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
        qFatal("receive failed: %s", tool.readAllStandardError().constData());
}

// Seconds from starting the program in `folder` to its grid's first painted rows.
double open(const QString &folder)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TOMARIY_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.setReadChannel(QProcess::StandardError);
    const double start = monotonicNow();
    program.start(folder + QStringLiteral("/tomariy"), {});
    QByteArray err;
    double painted = 0;
    while (painted == 0 && program.waitForReadyRead(60000)) {
        err += program.readAllStandardError();
        const qsizetype at = err.indexOf("first-paint ");
        const qsizetype end = at < 0 ? -1 : err.indexOf('\n', at);
        if (end > at)
            painted = err.mid(at + 12, end - at - 12).toDouble();
    }
    if (painted == 0)
        qFatal("the program in %s never painted its grid: %s", qPrintable(folder), err.constData());
    program.kill();
    program.waitForFinished();
    return painted - start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int runs =
        args.size() >= 3 && args[1] == QLatin1String("--runs") ? std::max(1, args[2].toInt()) : 9;

    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.mdb")), withCopies = dir.filePath("copies.mdb");
    GenerateCatalogue(plain, kRecords);
    QFile::copy(plain, withCopies);
    receiveOneCopyOfEach(withCopies, dir);
    const QString without = programFolder(dir, QStringLiteral("without"), plain);
    const QString with = programFolder(dir, QStringLiteral("with"), withCopies);

    // One unmeasured opening of each, so that every measured one finds its file cached.
    open(without);
    open(with);
    std::vector<double> plainRuns, copiesRuns;
    for (int run = 0; run < runs; ++run) {
        plainRuns.push_back(open(without));
        copiesRuns.push_back(open(with));
    }
    std::printf("opening %d records, first painted rows (medians of %d runs):\n", kRecords, runs);
    std::printf("  without copies (baseline): %.3f s\n", median(plainRuns));
    std::printf("  with %d copies:         %.3f s; with / without = %.2f (target: 1, within the noise)\n",
                kRecords, median(copiesRuns), median(copiesRuns) / median(plainRuns));
    return 0;
}
