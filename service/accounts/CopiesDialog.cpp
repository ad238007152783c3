#include "CopiesDialog.h"

#include "ActFields.h"
#include "catalogue/accounts/AccountsIndex.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/application/TApplication.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "service/labels/LabelsDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

namespace {

const QStringList kColumns = {QStringLiteral("Инв. №"), QStringLiteral("Штрихкод"),
                              QStringLiteral("Партия"), QStringLiteral("Цена, руб."),
                              QStringLiteral("Место"),  QStringLiteral("Состояние")};

QString batchText(const Batch *batch)
{
    return batch ? QStringLiteral("КСУ № %1 от %2").arg(batch->record).arg(RegisterDate(batch->date))
                 : QString();
}

QString stateText(const Copy &copy, const AccountsIndex &index)
{
    if (!copy.act)
        return QStringLiteral("в фонде");
    const Act *act = index.ActOf(*copy.act);
    return QStringLiteral("списан по акту № %1%2")
        .arg(*copy.act)
        .arg(act ? QStringLiteral(" от ") + RegisterDate(act->date) : QString());
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(name);
    made->setAutoDefault(false);
    return made;
}

void showBox(const QString &text, unsigned style)
{
    ShowAccountsBox(QStringLiteral("Экземпляры записи"), text, style);
}

} // namespace

CopiesDialog::CopiesDialog(qint64 book, const QString &bookName, TADOConnection &connection, QWidget *parent)
    : QDialog(parent), book_(book), connection_(connection)
{
    setObjectName(QStringLiteral("CopiesDialog"));
    setWindowTitle(QStringLiteral("Экземпляры записи — %1").arg(bookName));
    table_ = new QTableWidget(0, int(kColumns.size()), this);
    table_->setObjectName(QStringLiteral("copiesTable"));
    table_->setHorizontalHeaderLabels(kColumns);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    place_ = new QLineEdit(this);
    place_->setObjectName(QStringLiteral("placeEdit"));
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("noteEdit"));
    date_ = ActDateEdit(this);
    reason_ = ActReasonBox(this);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summaryLabel"));

    QPushButton *save = button(QStringLiteral("savePlaceButton"), QStringLiteral("Сохранить место"), this);
    QPushButton *writeOff =
        button(QStringLiteral("writeOffButton"), QStringLiteral("Списать выбранные"), this);
    QPushButton *labels = button(QStringLiteral("labelsButton"), QStringLiteral("Этикетки…"), this);
    QPushButton *close = button(QStringLiteral("closeButton"), QStringLiteral("Закрыть"), this);
    connect(labels, &QPushButton::clicked, this,
            Guarded([this](bool) { ShowLabels(this, connection_, LabelInventories()); }));
    connect(save, &QPushButton::clicked, this, Guarded([this](bool) { SavePlace(); }));
    connect(writeOff, &QPushButton::clicked, this, Guarded([this](bool) { WriteOff(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { showChosen(); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Место:"), place_);
    form->addRow(QStringLiteral("Примечание:"), note_);
    form->addRow(QStringLiteral("Дата акта:"), date_);
    form->addRow(QStringLiteral("Причина списания:"), reason_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(writeOff);
    buttons->addWidget(labels);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(summary_);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(720, 420);
    reload();
}

void CopiesDialog::reload()
{
    accounts_ = ReadAccounts(*OpenCatalogueStore(connection_));
    copies_.clear();
    for (const Copy &copy : accounts_.copies)
        if (copy.book == book_)
            copies_.push_back(copy);
    const AccountsIndex index(accounts_);
    table_->setRowCount(int(copies_.size()));
    int held = 0;
    for (int row = 0; row < int(copies_.size()); ++row) {
        const Copy &copy = copies_[size_t(row)];
        held += copy.act ? 0 : 1;
        const QStringList values = {
            QString::number(copy.inventory), copy.barcode, batchText(index.BatchOf(copy.batch)),
            MoneyReaderText(copy.price),     copy.place,   stateText(copy, index)};
        for (int column = 0; column < int(values.size()); ++column)
            table_->setItem(row, column, new QTableWidgetItem(values[column]));
    }
    summary_->setText(copies_.empty()
                          ? QStringLiteral("У записи нет экземпляров.")
                          : QStringLiteral("Экземпляров: %1, в фонде: %2.").arg(copies_.size()).arg(held));
}

std::vector<qint64> CopiesDialog::chosenInventories(bool heldOnly) const
{
    std::set<int> rows;
    for (const QModelIndex &index : table_->selectionModel()->selectedRows())
        rows.insert(index.row());
    std::vector<qint64> chosen;
    for (const int row : rows)
        if (!heldOnly || !copies_[size_t(row)].act)
            chosen.push_back(copies_[size_t(row)].inventory);
    return chosen;
}

std::vector<qint64> CopiesDialog::LabelInventories() const
{
    std::vector<qint64> chosen = chosenInventories(false);
    if (chosen.empty())
        for (const Copy &copy : copies_)
            chosen.push_back(copy.inventory);
    return chosen;
}

void CopiesDialog::showChosen()
{
    const std::vector<qint64> chosen = chosenInventories(false);
    if (chosen.size() != 1)
        return;
    for (const Copy &copy : copies_)
        if (copy.inventory == chosen.front()) {
            place_->setText(copy.place);
            note_->setText(copy.note);
        }
}

bool CopiesDialog::SavePlace()
{
    const std::vector<qint64> chosen = chosenInventories(false);
    if (chosen.size() != 1) {
        showBox(QStringLiteral("Выберите в списке один экземпляр, чтобы изменить его место."),
                MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(connection_);
    const std::unique_ptr<StoreTransaction> transaction = store->Begin();
    store->Accounts().WriteCopyPlace(chosen.front(), place_->text().trimmed(), note_->text().trimmed());
    transaction->Commit();
    reload();
    return true;
}

qint64 CopiesDialog::WriteOff()
{
    WriteOffRequest request;
    request.inventories = chosenInventories(true);
    if (request.inventories.empty()) {
        showBox(QStringLiteral("Выберите в списке экземпляры, которые числятся в фонде; ничего не списано."),
                MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    request.date = date_->date();
    request.reason = ChosenReason(*reason_);
    request.note = note_->text().trimmed();
    Act act;
    try {
        act = StoreWriteOff(*OpenCatalogueStore(connection_), request);
    } catch (const Exception &refused) {
        showBox(refused.Message(), MB_OK | MB_ICONERROR);
        reload();
        return 0;
    }
    reload();
    ShowActMade(QStringLiteral("Экземпляры записи"), act);
    return act.number;
}
