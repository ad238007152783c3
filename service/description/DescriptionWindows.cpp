#include "DescriptionWindows.h"

#include "CatalogueCardsDialog.h"
#include "LiteratureListDialog.h"
#include "RecordDescriptionDialog.h"
#include "ViewRecords.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Guard.h"

void ShowRecordDescription(QWidget *parent, TADOTable *table, TADOConnection *connection)
{
    RunGuarded([&] {
        table->CheckBrowseMode();
        RecordDescriptionDialog dialog(parent, *connection, CurrentBook(*table, *connection));
        dialog.exec();
    });
}

void ShowCatalogueCards(QWidget *parent, TADOTable *table, TADOConnection *connection)
{
    RunGuarded([&] {
        table->CheckBrowseMode();
        CatalogueCardsDialog dialog(parent, *table, *connection);
        dialog.exec();
    });
}

void ShowLiteratureList(QWidget *parent, TADOTable *table, TADOConnection *connection)
{
    RunGuarded([&] {
        table->CheckBrowseMode();
        LiteratureListDialog dialog(parent, *table, *connection);
        dialog.exec();
    });
}
