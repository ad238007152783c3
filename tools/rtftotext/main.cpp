// rtftotext: prints the text that the help window shows for a file, each paragraph a line
// and each table row a line with its cells separated by tabs, in UTF-8. With --summary it
// also reports on standard error how the file was read. Used by tests and for checking a
// help document by hand.

#include "platform/richtext/DocumentText.h"
#include "platform/richtext/TextDocumentLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextDocument>

#include <cstdio>
#include <cstring>

namespace {

int Usage()
{
    std::fputs("usage: rtftotext [--summary] FILE\n", stderr);
    return 2;
}

void PrintSummary(const RtfReadResult &result)
{
    std::fprintf(stderr, "read as: %s\ncomplete: %s\npictures: %d\nskipped pictures: %d\n",
                 result.ok ? "rtf" : "plain text", result.complete ? "yes" : "no", result.pictures,
                 result.skippedPictures);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    bool summary = false;
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--summary") == 0)
            summary = true;
        else if (!path)
            path = argv[i];
        else
            return Usage();
    }
    if (!path)
        return Usage();

    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtftotext: cannot open file %s\n", path);
        return 1;
    }
    QTextDocument document;
    const RtfReadResult result = LoadTextDocument(file.readAll(), document);
    const QByteArray text = DocumentToPlainText(document).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    if (summary)
        PrintSummary(result);
    return 0;
}
