#include "Unit2.h"

#include "SearchTypes.h"
#include "platform/application/TApplication.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "platform/forms/DialogFont.h"
#include "ui_Unit2.h"

#include <QKeyEvent>
#include <QWindow>

TForm2 *Form2 = nullptr;

namespace {

bool isEnter(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

TForm2::TForm2(QWidget *parent) : TModalForm(parent), ui_(std::make_unique<Ui::TForm2>())
{
    ui_->setupUi(this);
    StaticText1 = ui_->StaticText1;
    StaticText2 = ui_->StaticText2;
    Edit1 = ui_->Edit1;
    ComboBox1 = ui_->ComboBox1;
    BitBtn1 = ui_->BitBtn1;
    BitBtn2 = ui_->BitBtn2;
    applyWindowStyle();

    for (QPushButton *button : {BitBtn1, BitBtn2})
        button->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this](bool) { BitBtn1Click(BitBtn1); }));
    connect(BitBtn2, &QPushButton::clicked, this, Guarded([this](bool) { BitBtn2Click(BitBtn2); }));
}

TForm2::~TForm2() = default;

// The window definition cannot say which title-bar buttons there are or give fonts in pixels;
// the fixed size and the button-face background are set beside them.
void TForm2::applyWindowStyle()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(411, 137);
    setBackgroundRole(QPalette::Button);
    setFont(DialogFont(13, true));
    BitBtn1->setFont(DialogFont(16, true));
    BitBtn2->setFont(DialogFont(16, true));
}

void TForm2::FormShow(QObject *)
{
    BitBtn1->setFocus();
}

void TForm2::BitBtn1Click(QObject *)
{
    const int searchType = ComboBox1->ItemIndex();
    if (searchType == 0 || Edit1->text().isEmpty()) {
        Application->MessageBox(QStringLiteral("Неверно указан тип поиска или поиковое поле пусто"),
                                Application->Title(), MB_OK);
        return;
    }
    if (!table_)
        throw Exception(QStringLiteral("Component 'ADOTable1' not found"));
    TADOTable &table = *table_;
    // With no item chosen the stored filter stays, and switching filtering on applies it.
    const QString column = SearchColumn(searchType);
    if (!column.isEmpty())
        table.SetFilter(SearchFilterExpression(column, Edit1->text()));
    table.SetFiltered(true);
    close();
}

void TForm2::SetCatalogueTable(TADOTable *table)
{
    table_ = table;
}

void TForm2::BitBtn2Click(QObject *)
{
    close();
}

// The dialog is centred over the main window at its first showing only. Moving it there also
// tells QDialog that it has a place of its own, so later showings open where the user left it.
void TForm2::showEvent(QShowEvent *event)
{
    TModalForm::showEvent(event);
    if (event->spontaneous())
        return;
    QWidget *mainForm = Application->MainForm();
    if (mainForm && windowHandle() && mainForm->windowHandle())
        windowHandle()->setTransientParent(mainForm->windowHandle());
    if (!shownBefore_) {
        centreOverMainWindow();
        shownBefore_ = true;
    }
    FormShow(this);
}

void TForm2::centreOverMainWindow()
{
    QWidget *mainForm = Application->MainForm();
    if (!mainForm)
        return;
    // Never off the top or left of the desktop, whose origin is at 0, 0.
    move(CentredPosition(mainForm->frameGeometry(), frameGeometry().size(), QRect()));
}

// A push button that is not a default button ignores Enter; in this dialog Enter presses the
// button that has the focus.
bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isEnter(*static_cast<QKeyEvent *>(event))) {
        if (auto *button = qobject_cast<QPushButton *>(watched)) {
            button->click();
            return true;
        }
    }
    return TModalForm::eventFilter(watched, event);
}
