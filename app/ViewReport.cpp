#include "ViewReport.h"

#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

void writeReport(const QWidget &window, const TADOTable &table)
{
    QByteArray report = "caption " + window.windowTitle().toUtf8() + '\n';
    const int rows = table.Active() ? table.RowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        QStringList values;
        for (int f = 0; f < table.FieldCount(); ++f)
            if (table.Fields(f)->Visible)
                values.append(table.DisplayText(row, f));
        report += "row " + values.join(u'\t').toUtf8() + '\n';
    }
    report += QByteArray("view ") + QByteArray::number(rows) + " current " +
              QByteArray::number(table.Active() ? table.RecNo() : -1) + '\n';
    std::fwrite(report.constData(), 1, size_t(report.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void ReportViewWhenAsked(QWidget *window, TADOTable *table)
{
    if (qEnvironmentVariable("TOMARIY_REPORT_VIEW") != QLatin1String("1"))
        return;
    // Several notices of one change make one report, written from the event loop after them.
    auto *pending = new QTimer(window);
    pending->setSingleShot(true);
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, window, [window, table = QPointer<TADOTable>(table)] {
        if (table)
            writeReport(*window, *table);
    });
    const auto changed = [pending] { pending->start(); };
    QObject::connect(table, &TADOTable::ViewReset, pending, changed);
    QObject::connect(table, &TADOTable::RowInserted, pending, changed);
    QObject::connect(table, &TADOTable::RowRemoved, pending, changed);
    QObject::connect(table, &TADOTable::RowChanged, pending, changed);
    QObject::connect(table, &TADOTable::CurrentChanged, pending, changed);
    pending->start();
}
