#include "RegisterFile.h"

#include "catalogue/maintenance/ExportFile.h"

void WriteNewDocumentFile(const QString &path, const QByteArray &bytes)
{
    ExportFile file(path);
    file.Write(bytes);
    file.Finish();
}
