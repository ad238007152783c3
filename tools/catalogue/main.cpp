// tomariy-catalogue: the librarian's companion for catalogue files, which the program itself
// never creates or converts. A thin command line over the catalogue library.
//
//   tomariy-catalogue create FILE            a new, empty catalogue (never overwrites)
//   tomariy-catalogue import-csv FILE CSV    records from a CSV file, all or nothing
//
// Exit codes: 0 done, 1 refused input, 2 usage.

#include "catalogue/CatalogueFile.h"
#include "catalogue/CsvImport.h"
#include "platform/application/Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

const char kUsage[] =
    "Usage:\n"
    "  tomariy-catalogue create FILE\n"
    "      Creates a new, empty catalogue database FILE; refuses to overwrite a file.\n"
    "  tomariy-catalogue import-csv FILE CSV\n"
    "      Adds the records of the UTF-8 CSV file CSV (header row with the column names\n"
    "      УДК, ББК, Автор, Название, Издательство, Год, Объем, ISBN) to the catalogue FILE,\n"
    "      in one transaction: a row that does not fit stores nothing.\n";

int usage(QTextStream &err)
{
    err << QString::fromUtf8(kUsage);
    return 2;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        if (!args.isEmpty()) {
            out << QString::fromUtf8(kUsage);
            return 0;
        }
        return usage(err);
    }
    try {
        if (args[0] == QLatin1String("create") && args.size() == 2) {
            CreateCatalogueFile(args[1]);
            out << "Created " << args[1] << "\n";
            return 0;
        }
        if (args[0] == QLatin1String("import-csv") && args.size() == 3) {
            const CsvImportResult result = ImportCsv(args[1], readFile(args[2]));
            out << "Imported " << result.imported << " records into " << args[1] << "\n";
            return 0;
        }
    } catch (const Exception &failure) {
        err << "tomariy-catalogue: " << failure.Message() << "\n";
        return 1;
    }
    return usage(err);
}
