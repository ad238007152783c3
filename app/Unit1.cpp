#include "Unit1.h"

#include "AccessKeys.h"
#include "ChangesCaption.h"
#include "ReadOnlyCaption.h"
#include "ServiceMenu.h"
#include "Startup.h"
#include "catalogue/CatalogueBinding.h"
#include "info/ContactLink.h"
#include "info/Unit3.h"
#include "info/Unit4.h"
#include "output/ExcelExport.h"
#include "platform/application/TApplication.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/failure/Guard.h"
#include "platform/printing/FormPrint.h"
#include "search/Unit2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

TForm1 *Form1 = nullptr;

namespace {

const QString kDeleteQuestion = QStringLiteral("Вы действительно хотите удалить эту запись?");
const QString kDeleteCaption = QStringLiteral("Сообщение");

// The resize rule: the column standing fourth takes every pixel the window gains or loses.
constexpr int kFourthColumn = 3;
constexpr int kWidthOfTheOtherColumns = 538;

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    createDataComponents();
    setupUi(this);
    adoptDataComponents();
    setUpWindow();
    bindCommands();
    AddServiceMenu(*this);
    FormCreate(this);
}

// A reading still under way (the start-up failed before the table opened) uses the connection,
// which goes before the table among the window's children.
TForm1::~TForm1()
{
    if (!ADOTable1->Active())
        ADOTable1->Close();
}

// The data components come first, as the window definition lists them: the connection opens and
// the table's records are read while the window and the program's other windows are built, and
// CompleteOpening() shows them once they are all there.
void TForm1::createDataComponents()
{
    ADOConnection1 = new TADOConnection;
    ADOTable1 = new TADOTable;
    DataSource1 = new TDataSource;
    const CatalogueFields fields = SetUpCatalogue(*ADOConnection1, *ADOTable1, *DataSource1);
    ADOTable1Key = fields.key;
    TWideStringField **books[] = {&ADOTable1DSDesigner,  &ADOTable1DSDesigner2, &ADOTable1DSDesigner3,
                                  &ADOTable1DSDesigner4, &ADOTable1DSDesigner5, &ADOTable1DSDesigner6,
                                  &ADOTable1DSDesigner7, &ADOTable1ISBN};
    for (int i = 0; i < 8; ++i)
        *books[i] = fields.books[i];
    // Changes wait while a box or dialog is open, so a record the librarian is asked about (the
    // delete confirmation) stays the current one until it closes.
    FollowOtherWorkstations(*ADOTable1);
    ADOTable1->HoldChanges = [] { return QApplication::activeModalWidget() != nullptr; };
    BeginOpeningCatalogue(*ADOConnection1, *ADOTable1);
}

// The window owns its data components from here, after its widgets: children go in the order
// they came, so the grid still goes before the table it shows.
void TForm1::adoptDataComponents()
{
    ADOConnection1->setParent(this);
    ADOTable1->setParent(this);
    DataSource1->setParent(this);
}

void TForm1::CompleteOpening()
{
    FinishOpeningCatalogue(*ADOConnection1, *ADOTable1);
    MarkReadOnlyCaption(*this, *ADOConnection1, *ADOTable1);
    ShowChangesReachInCaption(*this, *ADOTable1);
    DBGrid1->SetDataSource(DataSource1);
}

void TForm1::setUpWindow()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    for (QMenu *menu : {N1, N15, N4, N12}) {
        const QList<QAction *> items = menu->actions();
        QStringList captions;
        for (const QAction *item : items)
            captions.append(item->text());
        const QStringList marked = WithAccessKeys(captions);
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i]->setText(marked[i]);
    }
    // The client area below the menu bar is 686 by 434 at start, as the window is laid out.
    resize(686, 434 + menuBar()->sizeHint().height());
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
    setAutoFillBackground(true);
    DBGrid1->setFocus();
}

// The command table: every menu item and tool button to its handler.
void TForm1::bindCommands()
{
    auto bind = [this](QAction *item, void (TForm1::*handler)(QObject *)) {
        connect(item, &QAction::triggered, this,
                Guarded([this, item, handler](bool) { (this->*handler)(item); }));
    };
    auto bindButton = [this](QToolButton *button, void (TForm1::*handler)(QObject *)) {
        connect(button, &QToolButton::clicked, this,
                Guarded([this, button, handler](bool) { (this->*handler)(button); }));
    };
    bind(MSExcel1, &TForm1::MSExcel1Click);
    bind(N3, &TForm1::N3Click);
    bind(N2, &TForm1::N2Click);
    bind(N16, &TForm1::N16Click);
    bind(N17, &TForm1::N17Click);
    bind(N18, &TForm1::N18Click);
    bind(N20, &TForm1::N20Click);
    bind(N19, &TForm1::N19Click);
    bind(N5, &TForm1::N5Click);
    bind(N6, &TForm1::N6Click);
    bind(N7, &TForm1::N7Click);
    bind(N8, &TForm1::N8Click);
    bind(N9, &TForm1::N9Click);
    bind(N10, &TForm1::N10Click);
    bind(N11, &TForm1::N11Click);
    bind(ISBN1, &TForm1::ISBN1Click);
    bind(N13, &TForm1::N13Click);
    bind(N21, &TForm1::N21Click);
    bind(N14, &TForm1::N14Click);
    bindButton(SpeedButton3, &TForm1::SpeedButton3Click);
    bindButton(SpeedButton1, &TForm1::SpeedButton1Click);
    bindButton(SpeedButton2, &TForm1::SpeedButton2Click);
    bindButton(SpeedButton8, &TForm1::SpeedButton8Click);
    bindButton(SpeedButton7, &TForm1::SpeedButton7Click);
    bindButton(SpeedButton4, &TForm1::SpeedButton4Click);
    bindButton(SpeedButton5, &TForm1::SpeedButton5Click);
    bindButton(SpeedButton6, &TForm1::SpeedButton6Click);
}

void TForm1::FormResize(QObject *)
{
    if (DBGrid1->ColumnCount() > kFourthColumn)
        DBGrid1->SetColumnWidthAt(kFourthColumn, frameGeometry().width() - kWidthOfTheOtherColumns);
}

void TForm1::N2Click(QObject *)
{
    close();
}

void TForm1::N5Click(QObject *)
{
    ADOTable1->SetIndexFieldNames(QStringLiteral("УДК"));
}
void TForm1::N6Click(QObject *)
{
    ADOTable1->SetIndexFieldNames(QStringLiteral("ББК"));
}
void TForm1::N7Click(QObject *)
{
    ADOTable1->SetIndexFieldNames(QStringLiteral("Автор"));
}
void TForm1::N8Click(QObject *)
{
    ADOTable1->SetIndexFieldNames(QStringLiteral("Название"));
}
void TForm1::N9Click(QObject *)
{
    ADOTable1->SetIndexFieldNames(QStringLiteral("Издательство"));
}
void TForm1::N10Click(QObject *)
{
    ADOTable1->SetIndexFieldNames(QStringLiteral("Год"));
}
void TForm1::N11Click(QObject *)
{
    ADOTable1->SetIndexFieldNames(QStringLiteral("Объем"));
}
void TForm1::ISBN1Click(QObject *)
{
    ADOTable1->SetIndexFieldNames(QStringLiteral("ISBN"));
}

void TForm1::N3Click(QObject *)
{
    Print();
}

void TForm1::Print()
{
    PrintForm(ClientArea);
}

void TForm1::SpeedButton1Click(QObject *)
{
    ADOTable1->Insert();
    DBGrid1->setFocus();
}

void TForm1::SpeedButton2Click(QObject *)
{
    if (Application->MessageBox(kDeleteQuestion, kDeleteCaption, MB_OKCANCEL) != IDOK)
        return;
    ADOTable1->Delete();
    DBGrid1->setFocus();
}

void TForm1::SpeedButton3Click(QObject *)
{
    if (ADOTable1->Modified())
        ADOTable1->Post();
}

void TForm1::N16Click(QObject *Sender)
{
    Form1->SpeedButton1Click(Sender);
}
void TForm1::N17Click(QObject *Sender)
{
    Form1->SpeedButton2Click(Sender);
}
void TForm1::N18Click(QObject *Sender)
{
    Form1->SpeedButton3Click(Sender);
}

void TForm1::SpeedButton4Click(QObject *)
{
    Print();
}

void TForm1::MSExcel1Click(QObject *)
{
    ExportToExcel(*ADOTable1);
}

void TForm1::SpeedButton5Click(QObject *Sender)
{
    Form1->MSExcel1Click(Sender);
}

void TForm1::N19Click(QObject *)
{
    Form2->ShowModal();
}

void TForm1::SpeedButton7Click(QObject *Sender)
{
    Form1->N19Click(Sender);
}

void TForm1::N20Click(QObject *)
{
    ADOTable1->SetFiltered(false);
}

void TForm1::SpeedButton8Click(QObject *Sender)
{
    Form1->N20Click(Sender);
}

void TForm1::N14Click(QObject *)
{
    AboutBox->ShowModal();
}

void TForm1::N13Click(QObject *)
{
    OKBottomDlg->ShowModal();
}

void TForm1::SpeedButton6Click(QObject *Sender)
{
    Form1->N13Click(Sender);
}

void TForm1::N21Click(QObject *)
{
    WriteLetter(this);
}

void TForm1::FormCreate(QObject *)
{
    EnterProgramDirectory(*Application);
}

// Closing never loses what the user typed: the text still open in a cell is written into the
// field, and a changed pending edit is stored, as leaving the record would store it. When the
// database refuses, the refusal is shown and the window stays open with the edit, so the user
// can correct it or discard it with Esc.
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

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    applyResizeRule();
}

void TForm1::applyResizeRule()
{
    ruleOuterWidth_ = frameGeometry().width();
    RunGuarded([this] { FormResize(this); });
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        placeOnFirstShow();
    }
}

// The window manager tells the frame's size only after the window has its first size, and the
// window then moves by the frame without being resized; the outer width the rule counts has
// changed all the same. A move that leaves the outer width as it was (the user dragging the
// window) is no change of size and keeps every column as it is.
bool TForm1::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Move && frameGeometry().width() != ruleOuterWidth_)
        applyResizeRule();
    return handled;
}

// Centred on the desktop (the rectangle of all monitors) by the window's outer size.
void TForm1::placeOnFirstShow()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || isMaximized() || isMinimized())
        return;
    const QRect desktop = screen->virtualGeometry();
    const QRect outer = frameGeometry();
    move(std::max(0, (desktop.width() - outer.width()) / 2),
         std::max(0, (desktop.height() - outer.height()) / 2));
}
