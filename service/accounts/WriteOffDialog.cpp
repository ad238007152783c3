#include "WriteOffDialog.h"

#include "ActFields.h"
#include "catalogue/accounts/AccountsIndex.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/application/TApplication.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

void showBox(const QString &text, unsigned style)
{
    ShowAccountsBox(QStringLiteral("Списание"), text, style);
}

} // namespace

WriteOffDialog::WriteOffDialog(TADOConnection &connection, QWidget *parent)
    : QDialog(parent), connection_(connection)
{
    setObjectName(QStringLiteral("WriteOffDialog"));
    setWindowTitle(QStringLiteral("Списание"));
    date_ = ActDateEdit(this);
    reason_ = ActReasonBox(this);
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("noteEdit"));
    scan_ = new QLineEdit(this);
    scan_->setObjectName(QStringLiteral("inventoryEdit"));
    scan_->setPlaceholderText(QStringLiteral("инвентарный номер или штрихкод, Enter"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("copiesList"));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("totalLabel"));
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("stateLabel"));
    auto *writeOff = new QPushButton(QStringLiteral("Списать"), this);
    writeOff->setObjectName(QStringLiteral("writeOffButton"));
    writeOff->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoDefault(false);
    connect(scan_, &QLineEdit::returnPressed, this, Guarded([this] { scanned(); }));
    connect(writeOff, &QPushButton::clicked, this, Guarded([this](bool) { WriteOff(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Дата акта:"), date_);
    form->addRow(QStringLiteral("Причина:"), reason_);
    form->addRow(QStringLiteral("Примечание:"), note_);
    form->addRow(QStringLiteral("Экземпляр:"), scan_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(writeOff);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(state_);
    layout->addWidget(list_);
    layout->addWidget(total_);
    layout->addLayout(buttons);
    resize(560, 420);
    accounts_ = ReadAccounts(*OpenCatalogueStore(connection_));
    showTotal();
}

WriteOffDialog::WriteOffDialog(TADOConnection &connection, const WriteOffRequest &draft, QWidget *parent)
    : WriteOffDialog(connection, parent)
{
    date_->setDate(draft.date);
    reason_->setCurrentIndex(reason_->findData(int(draft.reason)));
    note_->setText(draft.note);
    QStringList refused;
    for (const qint64 inventory : draft.inventories)
        if (const QString reason = AddCopy(QString::number(inventory)); !reason.isEmpty())
            refused.append(reason);
    state_->setText(refused.join(u' '));
}

QString WriteOffDialog::AddCopy(const QString &text)
{
    const QString typed = text.trimmed();
    const AccountsIndex index(accounts_);
    const auto found = std::find_if(accounts_.copies.begin(), accounts_.copies.end(), [&](const Copy &copy) {
        return copy.barcode == typed || QString::number(copy.inventory) == typed;
    });
    if (found == accounts_.copies.end())
        return QStringLiteral("Экземпляра «%1» нет в учёте.").arg(typed);
    if (found->act)
        return QStringLiteral("Инв. № %1 уже списан по акту № %2.").arg(found->inventory).arg(*found->act);
    if (std::find(chosen_.begin(), chosen_.end(), found->inventory) != chosen_.end())
        return QStringLiteral("Инв. № %1 уже в списке.").arg(found->inventory);
    chosen_.push_back(found->inventory);
    const RegisterBook *book = index.Book(found->book);
    list_->addItem(QStringLiteral("инв. № %1 — %2 — %3 руб.")
                       .arg(found->inventory)
                       .arg(book ? AuthorAndTitle(*book) : QString(), MoneyReaderText(found->price)));
    showTotal();
    return {};
}

CopyTotals WriteOffDialog::Total() const
{
    CopyTotals total;
    for (const Copy &copy : accounts_.copies)
        if (std::find(chosen_.begin(), chosen_.end(), copy.inventory) != chosen_.end())
            total.Add(copy.price, copy.onBalance);
    return total;
}

void WriteOffDialog::scanned()
{
    state_->setText(AddCopy(scan_->text()));
    scan_->clear();
}

void WriteOffDialog::showTotal()
{
    const CopyTotals total = Total();
    total_->setText(QStringLiteral("В акте экземпляров: %1 на сумму %2 руб.")
                        .arg(total.Copies())
                        .arg(MoneyReaderText(total.Sum())));
}

qint64 WriteOffDialog::WriteOff()
{
    if (chosen_.empty()) {
        showBox(QStringLiteral("В списке нет экземпляров; ничего не списано."), MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    WriteOffRequest request;
    request.date = date_->date();
    request.reason = ChosenReason(*reason_);
    request.inventories = chosen_;
    request.note = note_->text().trimmed();
    Act act;
    try {
        act = StoreWriteOff(*OpenCatalogueStore(connection_), request);
    } catch (const Exception &refused) {
        showBox(refused.Message(), MB_OK | MB_ICONERROR);
        return 0;
    }
    ShowActMade(QStringLiteral("Списание"), act);
    chosen_.clear();
    note_->clear();
    list_->clear();
    accounts_ = ReadAccounts(*OpenCatalogueStore(connection_));
    showTotal();
    return act.number;
}
