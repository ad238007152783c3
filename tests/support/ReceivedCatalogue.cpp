#include "ReceivedCatalogue.h"

#include "tests/support/SampleBooks.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>

ReceivedCatalogue::ReceivedCatalogue(bool onServer, const QString &tool, const QString &folder)
{
    if (onServer) {
        server_ = std::make_unique<TestServer>(TwoBooks());
    } else {
        file_ = std::make_unique<TestCatalogue>();
        file_->Create(TwoBooks());
    }
    QFile items(QDir(folder).filePath(QStringLiteral("items.csv")));
    if (!items.open(QIODevice::WriteOnly) ||
        items.write("Key;Экземпляров;Цена;Место\n1;2;350,00;абонемент\n2;1;911.48;\n") < 0)
        qFatal("cannot write %s", qPrintable(items.fileName()));
    items.close();
    const ToolRun run = RunProgram(tool,
                                   {QStringLiteral("receive"), Address(), items.fileName(), "--date",
                                    "2027-01-10", "--source", "ООО «Книжный мир»", "--document",
                                    "накладная № 17", "--first-inventory", "1500"},
                                   kRussianLocale);
    if (run.code != 0)
        qFatal("receive: %s", qPrintable(run.err));
}
