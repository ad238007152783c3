// Writes a generated catalogue file, for benchmarks that run the program from outside.
// Usage: generate_catalogue PATH RECORDS

#include "GenerateCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate_catalogue PATH RECORDS\n");
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    if (QFile::exists(path)) {
        std::fprintf(stderr, "%s already exists\n", argv[1]);
        return 1;
    }
    GenerateCatalogue(path, std::atoi(argv[2]));
    return 0;
}
