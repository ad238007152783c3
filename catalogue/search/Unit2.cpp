#include "Unit2.h"

#include "SearchTypes.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "platform/application/TApplication.h"
#include "platform/data/TADOTable.h"
#include "ui_Unit2.h"

#include <QKeyEvent>
#include <QWindow>
#include <algorithm>

TForm2 *Form2 = nullptr;

namespace {

QFont windowFont(int pixelSize)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// One edge of a window centred over its owner: half the difference of the outer extents, the
// fraction dropped, and never off the top or left of the desktop.
int centredEdge(int ownerEdge, int ownerExtent, int ownExtent)
{
    return std::max(0, ownerEdge + (ownerExtent - ownExtent) / 2);
}

bool isEnter(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

TForm2::TForm2(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::TForm2>())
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
    setFont(windowFont(13));
    BitBtn1->setFont(windowFont(16));
    BitBtn2->setFont(windowFont(16));
}

int TForm2::ShowModal()
{
    return exec();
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
    QDialog::showEvent(event);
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
    const QRect owner = mainForm->frameGeometry();
    const QSize own = frameGeometry().size();
    move(centredEdge(owner.left(), owner.width(), own.width()),
         centredEdge(owner.top(), owner.height(), own.height()));
}

// Escape would reject the dialog; here it does nothing. The title bar's close button still
// closes it, through closeEvent.
void TForm2::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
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
    return QDialog::eventFilter(watched, event);
}
