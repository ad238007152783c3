#include "RegistersDialog.h"

#include "ActFields.h"
#include "DocumentPrint.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "output/registers/RegisterDocuments.h"
#include "output/registers/RegisterWriters.h"
#include "platform/application/TApplication.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QStringList kKinds = {QStringLiteral("Книга суммарного учёта"), QStringLiteral("Инвентарная книга"),
                            QStringLiteral("Акт списания"), QStringLiteral("Книга замен утерянных"),
                            QStringLiteral("Статистика за год")};

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(name);
    made->setAutoDefault(false);
    return made;
}

} // namespace

RegistersDialog::RegistersDialog(TADOConnection &connection, QWidget *parent)
    : QDialog(parent), connection_(connection)
{
    setObjectName(QStringLiteral("RegistersDialog"));
    setWindowTitle(QStringLiteral("Книги учёта"));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("kindBox"));
    kind_->addItems(kKinds);
    year_ = new QSpinBox(this);
    year_->setObjectName(QStringLiteral("yearBox"));
    year_->setRange(1900, 2200);
    year_->setValue(QDate::currentDate().year());
    fund_ = new QComboBox(this);
    fund_->setObjectName(QStringLiteral("fundBox"));
    fund_->addItems({QStringLiteral("основной"), QStringLiteral("учебный")});
    act_ = new QSpinBox(this);
    act_->setObjectName(QStringLiteral("actBox"));
    act_->setRange(1, 999999);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("stateLabel"));
    QPushButton *save = button(QStringLiteral("saveButton"), QStringLiteral("Сохранить…"), this);
    QPushButton *print = button(QStringLiteral("printButton"), QStringLiteral("Печать…"), this);
    QPushButton *close = button(QStringLiteral("closeButton"), QStringLiteral("Закрыть"), this);
    connect(save, &QPushButton::clicked, this, Guarded([this](bool) { askAndSave(); }));
    connect(print, &QPushButton::clicked, this, [this] { Print(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Документ:"), kind_);
    form->addRow(QStringLiteral("Год:"), year_);
    form->addRow(QStringLiteral("Фонд:"), fund_);
    form->addRow(QStringLiteral("Номер акта:"), act_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(state_);
    layout->addLayout(buttons);
}

void RegistersDialog::Choose(Kind kind, int year, bool textbooks, qint64 act)
{
    kind_->setCurrentIndex(int(kind));
    year_->setValue(year);
    fund_->setCurrentIndex(textbooks ? 1 : 0);
    if (act > 0)
        act_->setValue(int(act));
}

QString RegistersDialog::title() const
{
    return kind_->currentText();
}

RegisterDocument RegistersDialog::document(RegisterFormat format) const
{
    const AccountsSnapshot accounts = ReadAccounts(*OpenCatalogueStore(connection_));
    const Fund fund = fund_->currentIndex() == 1 ? Fund::Textbooks : Fund::Main;
    const int year = year_->value();
    switch (Kind(kind_->currentIndex())) {
    case Kind::SummaryBook:
        return SummaryBookDocument(BuildSummaryBook(accounts, year, fund), format);
    case Kind::InventoryBook:
        return InventoryBookDocument(BuildInventoryBook(accounts, fund), fund, format);
    case Kind::Act:
        return ActDocument(BuildActRegister(accounts, act_->value()), format);
    case Kind::Replacements:
        return ReplacementDocument(BuildReplacementRegister(accounts, year), year, format);
    case Kind::Statistics:
        break;
    }
    return StatisticsDocument(BuildStatistics(accounts, year), year, format);
}

bool RegistersDialog::SaveTo(const QString &path)
{
    const std::optional<RegisterFormat> format = RegisterFormatOf(path);
    if (!format) {
        ShowAccountsBox(
            title(), QStringLiteral("Имя файла должно оканчиваться на .pdf, .odt или .csv; файл не записан."),
            MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return RunGuarded([&] {
        WriteRegister(document(*format), path, *format);
        state_->setText(QStringLiteral("Записан файл %1.").arg(QDir::toNativeSeparators(path)));
    });
}

bool RegistersDialog::Print()
{
    bool printed = false;
    RunGuarded([&] {
        const std::optional<QString> printer = PrintDocument(document(RegisterFormat::Pdf), title(), this);
        if (!printer) {
            state_->setText(QStringLiteral("Печать отменена."));
            return;
        }
        state_->setText(QStringLiteral("«%1» отправлен на принтер %2.").arg(title(), *printer));
        printed = true;
    });
    return printed;
}

void RegistersDialog::askAndSave()
{
    const QString path =
        QFileDialog::getSaveFileName(this, title(), title() + QStringLiteral(".pdf"),
                                     QStringLiteral("PDF (*.pdf);;ODT (*.odt);;CSV (*.csv)"), nullptr,
                                     QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        SaveTo(path);
}
