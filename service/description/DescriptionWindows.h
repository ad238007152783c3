#pragma once
// The Сервис menu's items for the fuller record, cards and lists, each one call: the item's
// handler passes the main window, the catalogue table and its connection. Each first ends the
// pending edit, as every command that works on records does, then opens its window modally.
// Failures are shown in the application error box.

class QWidget;
class TADOTable;
class TADOConnection;

// "Описание записи…": the current record's description and its fuller record, editable.
void ShowRecordDescription(QWidget *parent, TADOTable *table, TADOConnection *connection);
// "Каталожные карточки…": cards of the current record, the view, or the records from a key on.
void ShowCatalogueCards(QWidget *parent, TADOTable *table, TADOConnection *connection);
// "Список литературы…": the records of the view as a list of literature.
void ShowLiteratureList(QWidget *parent, TADOTable *table, TADOConnection *connection);
