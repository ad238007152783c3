#include "ReadOnlyCaption.h"

#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"

#include <QWidget>

void MarkReadOnlyCaption(QWidget &window, const TADOConnection &connection, const TADOTable &table)
{
    static const QString kSuffix = QStringLiteral(" — только чтение");
    if (!connection.ServerConnection() || !table.Active() || table.CanModify())
        return;
    if (!window.windowTitle().endsWith(kSuffix))
        window.setWindowTitle(window.windowTitle() + kSuffix);
}
