// Times `tomariy-catalogue receive` of a 1 000-line batch (one copy a line, by Key) into a
// generated catalogue of 10 000 records (target under 1 s), beside `import-csv` of the same
// 1 000 rows into a copy of the same catalogue (target: receive at most twice that). Both are
// whole runs of the tool, start-up included, on fresh copies each; they alternate over several
// runs, and each run's ratio is printed, so that one slow moment of the machine shows as one
// run's figure rather than as the result.

#include "GenerateCatalogue.h"
#include "ToolRuns.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kLines = 1000;

double toolSeconds(const QStringList &arguments)
{
    return ToolSeconds(QStringLiteral(TOOL_PATH), arguments);
}

const int kRuns = 7;

// Seconds of one run of the tool over a fresh copy of `catalogue`.
double onFreshCopy(const QTemporaryDir &dir, const QString &catalogue, const QString &name,
                   const std::function<QStringList(const QString &)> &arguments)
{
    const QString copy = dir.filePath(name + QStringLiteral(".mdb"));
    QFile::remove(copy);
    if (!QFile::copy(catalogue, copy))
        qFatal("cannot copy %s", qPrintable(catalogue));
    return toolSeconds(arguments(copy));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("catalogue.mdb"));
    GenerateCatalogue(catalogue, 10000);
    QByteArray items = "Key;Экземпляров;Цена;Место\n", books = "Автор;Название;Год\n";
    for (int line = 1; line <= kLines; ++line) {
        items +=
            QByteArray::number(line * 7) + ";1;" + QByteArray::number(100 + line % 900) + ",50;абонемент\n";
        books += "Пушкин А. С.;Евгений Онегин, книга " + QByteArray::number(line) + ";1978\n";
    }
    const QString itemsPath = dir.filePath(QStringLiteral("items.csv")),
                  booksPath = dir.filePath(QStringLiteral("books.csv"));
    WriteBenchFile(itemsPath, items);
    WriteBenchFile(booksPath, books);

    const auto receive = [&](const QString &copy) {
        return QStringList{QStringLiteral("receive"),
                           copy,
                           itemsPath,
                           QStringLiteral("--date"),
                           QStringLiteral("2027-01-10"),
                           QStringLiteral("--source"),
                           QStringLiteral("ООО «Книжный мир»")};
    };
    const auto import = [&](const QString &copy) {
        return QStringList{QStringLiteral("import-csv"), copy, booksPath};
    };
    std::vector<double> receives, imports, ratios;
    for (int run = 1; run <= kRuns; ++run) {
        receives.push_back(onFreshCopy(dir, catalogue, QStringLiteral("receive"), receive));
        imports.push_back(onFreshCopy(dir, catalogue, QStringLiteral("import"), import));
        ratios.push_back(receives.back() / imports.back());
        std::printf("run %d: receive %.3f s, import-csv %.3f s, receive / import-csv = %.2f\n", run,
                    receives.back(), imports.back(), ratios.back());
    }
    std::printf("receive of %d lines into 10 000 records: median %.3f s, slowest %.3f s (target < 1 s)\n",
                kLines, median(receives), *std::max_element(receives.begin(), receives.end()));
    std::printf("import-csv of the same %d rows (baseline): median %.3f s\n", kLines, median(imports));
    std::printf("receive / import-csv over %d runs: median %.2f, highest %.2f (target <= 2)\n", kRuns,
                median(ratios), *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
