#include "WorkbookReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtGlobal>

ReadWorkbook ReadWorkbookFile(const QString &path)
{
    ReadWorkbook result;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_WORKBOOK_SCRIPT), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("openpyxl could not read %s: %s", qPrintable(path),
                 python.readAllStandardError().constData());
        return result;
    }
    const QJsonObject workbook = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    result.sheets = workbook.value(u"sheets").toInt();
    const QJsonObject cells = workbook.value(u"cells").toObject();
    for (auto cell = cells.begin(); cell != cells.end(); ++cell) {
        result.values.insert(cell.key(), cell.value()[0].toString());
        result.dataTypes.insert(cell.key(), cell.value()[1].toString());
    }
    return result;
}
