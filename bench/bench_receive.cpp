// Times `tomariy-catalogue receive` of a 1 000-line batch (one copy a line, by Key) into a
// generated catalogue of 10 000 records (target under 1 s), beside `import-csv` of the same
// 1 000 rows into a copy of the same catalogue (target: receive at most twice that). Both are
// whole runs of the tool, start-up included; the best of three on fresh copies each.

#include "GenerateCatalogue.h"
#include "ToolRuns.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const int kLines = 1000;

double toolSeconds(const QStringList &arguments)
{
    return ToolSeconds(QStringLiteral(TOOL_PATH), arguments);
}

double bestOfThree(const QTemporaryDir &dir, const QString &catalogue,
                   const std::function<QStringList(const QString &)> &arguments)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const QString copy =
            dir.filePath(QStringLiteral("run-%1-%2.mdb").arg(run).arg(arguments({}).value(0)));
        QFile::copy(catalogue, copy);
        best = std::min(best, toolSeconds(arguments(copy)));
    }
    return best;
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

    const double receive = bestOfThree(dir, catalogue, [&](const QString &copy) {
        if (copy.isEmpty())
            return QStringList{QStringLiteral("receive")};
        return QStringList{QStringLiteral("receive"),
                           copy,
                           itemsPath,
                           QStringLiteral("--date"),
                           QStringLiteral("2027-01-10"),
                           QStringLiteral("--source"),
                           QStringLiteral("ООО «Книжный мир»")};
    });
    const double import = bestOfThree(dir, catalogue, [&](const QString &copy) {
        if (copy.isEmpty())
            return QStringList{QStringLiteral("import")};
        return QStringList{QStringLiteral("import-csv"), copy, booksPath};
    });
    std::printf("receive of %d lines into 10 000 records: %.3f s (target < 1 s)\n", kLines, receive);
    std::printf(
        "import-csv of the same %d rows (baseline): %.3f s; receive / import-csv = %.2f (target <= 2)\n",
        kLines, import, receive / import);
    return 0;
}
