#include "Unit1.h"

#include "Startup.h"
#include "catalogue/CatalogueBinding.h"
#include "platform/application/Guard.h"
#include "platform/application/TApplication.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"

#include <QCloseEvent>

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("TEV База данных \"Томарий\""));
    createDataComponents();
    FormCreate(this);
}

TForm1::~TForm1() = default;

// The data components come first, as the window definition lists them: the connection and the
// table open while the window is built, before FormCreate.
void TForm1::createDataComponents()
{
    ADOConnection1 = new TADOConnection(this);
    ADOTable1 = new TADOTable(this);
    DataSource1 = new TDataSource(this);
    const CatalogueFields fields = SetUpCatalogue(*ADOConnection1, *ADOTable1, *DataSource1);
    ADOTable1Key = fields.key;
    TWideStringField **books[] = {&ADOTable1DSDesigner,  &ADOTable1DSDesigner2, &ADOTable1DSDesigner3,
                                  &ADOTable1DSDesigner4, &ADOTable1DSDesigner5, &ADOTable1DSDesigner6,
                                  &ADOTable1DSDesigner7, &ADOTable1ISBN};
    for (int i = 0; i < 8; ++i)
        *books[i] = fields.books[i];
    OpenCatalogue(*ADOConnection1, *ADOTable1);
}

void TForm1::FormCreate(QObject *)
{
    EnterProgramDirectory(*Application);
}

// Closing never loses what the user typed: a changed pending edit is stored first, as leaving
// the record would store it. When the database refuses, the refusal is shown and the window
// stays open with the edit, so the user can correct it or discard it with Esc.
void TForm1::closeEvent(QCloseEvent *event)
{
    const bool stored = RunGuarded([this] {
        if (ADOTable1->Active())
            ADOTable1->CheckBrowseMode();
    });
    if (stored)
        event->accept();
    else
        event->ignore();
}
