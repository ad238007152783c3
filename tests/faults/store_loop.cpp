// A stand-in for a librarian typing fast: opens the catalogue in the given program directory and
// stores edits one after another, writing "stored N" after each store has returned. The fault
// tests kill it in the middle and then look at the file.
// Usage: store_loop DIRECTORY COUNT

#include "catalogue/CatalogueBinding.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    TADOConnection connection;
    TADOTable table;
    TDataSource source;
    SetUpCatalogue(connection, table, source);
    try {
        table.Open();
        for (int i = 1; i <= count; ++i) {
            table.Append();
            table.FieldByName(QStringLiteral("Автор"))->SetAsString(QStringLiteral("Автор %1").arg(i));
            table.FieldByName(QStringLiteral("Название"))
                ->SetAsString(QStringLiteral("Книга номер %1").arg(i));
            table.Post();
            std::printf("stored %d\n", i);
            std::fflush(stdout);
        }
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
