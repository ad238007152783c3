#include "ServiceMenu.h"

#include "AccessKeys.h"
#include "Unit1.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/LendingStore.h"
#include "platform/application/TApplication.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Guard.h"
#include "service/FederalListDialog.h"
#include "service/IsbnIntakeDialog.h"
#include "service/RecordImport.h"
#include "service/ServiceBackup.h"
#include "service/accounts/CopiesDialog.h"
#include "service/accounts/ReceiptDialog.h"
#include "service/accounts/RegistersDialog.h"
#include "service/accounts/WriteOffDialog.h"
#include "service/description/DescriptionWindows.h"
#include "service/description/ViewRecords.h"
#include "service/labels/LabelsDialog.h"
#include "service/lending/LendingWindows.h"
#include "service/stocktaking/StocktakingDialog.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>

void AddServiceMenu(TForm1 &form)
{
    std::optional<ServiceSettings> settings;
    try {
        settings = ReadProgramConfig(QDir::currentPath()).service;
    } catch (const std::exception &) {
        // The connection has shown what is wrong with the file; without a readable [service]
        // section there is no menu.
        return;
    }
    if (settings)
        new ServiceMenu(form, *settings);
}

ServiceMenu::ServiceMenu(TForm1 &form, const ServiceSettings &settings)
    : QObject(&form), form_(form), settings_(settings)
{
    setObjectName(QStringLiteral("ServiceMenu"));
    menu_ = new QMenu(QStringLiteral("Сервис"), &form);
    menu_->setObjectName(QStringLiteral("ServiceMenu1"));
    build();

    QStringList captions;
    for (const QAction *item : menu_->actions())
        captions.append(item->text());
    const QStringList marked = WithAccessKeys(captions);
    for (qsizetype i = 0; i < captions.size(); ++i)
        if (!menu_->actions()[i]->isSeparator())
            menu_->actions()[i]->setText(marked[i]);
    form.menuBar()->insertMenu(form.N12->menuAction(), menu_);
}

void ServiceMenu::build()
{
    addItem(
        QStringLiteral("IsbnIntake1"), QStringLiteral("Пополнение по ISBN…"), [this] { openIsbnIntake(); },
        QKeySequence(Qt::CTRL | Qt::Key_I));
    addItem(QStringLiteral("ImportRecords1"), QStringLiteral("Импорт записей из файла…"),
            [this] { importFromFile(); });
    menu_->addSeparator();
    addItem(QStringLiteral("RecordDescription1"), QStringLiteral("Описание записи…"),
            [this] { ShowRecordDescription(&form_, form_.ADOTable1, form_.ADOConnection1); });
    addItem(QStringLiteral("CatalogueCards1"), QStringLiteral("Каталожные карточки…"),
            [this] { ShowCatalogueCards(&form_, form_.ADOTable1, form_.ADOConnection1); });
    addItem(QStringLiteral("LiteratureList1"), QStringLiteral("Список литературы…"),
            [this] { ShowLiteratureList(&form_, form_.ADOTable1, form_.ADOConnection1); });
    addItem(QStringLiteral("FederalList1"), QStringLiteral("Сверка с Федеральным списком…"),
            [this] { openFederalList(); });
    menu_->addSeparator();
    addItem(QStringLiteral("Receipt1"), QStringLiteral("Поступление…"), [this] { receive(); });
    addItem(QStringLiteral("RecordCopies1"), QStringLiteral("Экземпляры записи…"), [this] { showCopies(); });
    addItem(QStringLiteral("Labels1"), QStringLiteral("Этикетки…"),
            [this] { ShowLabels(&form_, *form_.ADOConnection1); });
    addItem(QStringLiteral("WriteOff1"), QStringLiteral("Списание…"), [this] { writeOff(); });
    addItem(QStringLiteral("Registers1"), QStringLiteral("Книги учёта…"), [this] { showRegisters(); });
    addItem(QStringLiteral("Stocktaking1"), QStringLiteral("Проверка фонда…"), [this] { openStocktaking(); });
    menu_->addSeparator();
    addItem(
        QStringLiteral("LendingDesk1"), QStringLiteral("Выдача и возврат…"),
        [this] {
            openLending([this](CatalogueStore &store, LendingStore &lending, const ProgramConfig &config) {
                ShowLendingDesk(&form_, store, lending, config.lending.value_or(LendingSettings{}));
            });
        },
        QKeySequence(Qt::Key_F9));
    addItem(QStringLiteral("ClassLending1"), QStringLiteral("Класс…"), [this] {
        openLending([this](CatalogueStore &store, LendingStore &lending, const ProgramConfig &config) {
            ShowClassLending(&form_, store, lending, config.lending.value_or(LendingSettings{}));
        });
    });
    addItem(QStringLiteral("Readers1"), QStringLiteral("Читатели…"), [this] {
        openLending([this](CatalogueStore &store, LendingStore &lending, const ProgramConfig &config) {
            ShowReaders(&form_, store, lending, config.lending.value_or(LendingSettings{}),
                        config.labels.value_or(LabelSettings{}));
        });
    });
    menu_->addSeparator();
    addItem(QStringLiteral("Backup1"), QStringLiteral("Резервная копия"), [this] { backUp(); });
}

QAction *ServiceMenu::addItem(const QString &objectName, const QString &caption,
                              std::function<void()> command, const QKeySequence &shortcut)
{
    QAction *item = menu_->addAction(caption);
    item->setObjectName(objectName);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, Guarded([this, command = std::move(command)](bool) {
                endPendingEdit();
                command();
            }));
    return item;
}

QAction *ServiceMenu::addItem(const QString &objectName, const QString &caption,
                              std::function<void()> command)
{
    return addItem(objectName, caption, std::move(command), QKeySequence());
}

void ServiceMenu::endPendingEdit()
{
    if (form_.ADOTable1->Active())
        form_.ADOTable1->CheckBrowseMode();
}

// One window at a time; asked again, the open one comes to the front.
void ServiceMenu::openIsbnIntake()
{
    if (!intake_) {
        intake_ = new IsbnIntakeDialog(*form_.ADOTable1, settings_, &form_);
        intake_->setAttribute(Qt::WA_DeleteOnClose);
        connect(intake_, &QDialog::finished, intake_, &QObject::deleteLater);
    }
    intake_->show();
    intake_->raise();
    intake_->activateWindow();
}

// One window at a time, as the ISBN window: asked again, the open one comes to the front.
void ServiceMenu::openFederalList()
{
    if (!federalList_) {
        federalList_ = new FederalListDialog(*form_.ADOConnection1, &form_);
        federalList_->setAttribute(Qt::WA_DeleteOnClose);
    }
    federalList_->show();
    federalList_->raise();
    federalList_->activateWindow();
}

FederalListDialog *ServiceMenu::FederalList() const
{
    return federalList_;
}

void ServiceMenu::importFromFile()
{
    ImportRecordsFromFile(*form_.ADOTable1, &form_);
}

void ServiceMenu::showCopies()
{
    const CatalogueBook book = CurrentBook(*form_.ADOTable1, *form_.ADOConnection1);
    auto *dialog = new CopiesDialog(book.key, (book.fields[2] + u' ' + book.fields[3]).trimmed(),
                                    *form_.ADOConnection1, &form_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void ServiceMenu::receive()
{
    const qint64 current = form_.ADOTable1->Active() && form_.ADOTable1->RowCount() > 0
                               ? CurrentBook(*form_.ADOTable1, *form_.ADOConnection1).key
                               : 0;
    auto *dialog = new ReceiptDialog(*form_.ADOConnection1, current, &form_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void ServiceMenu::writeOff()
{
    auto *dialog = new WriteOffDialog(*form_.ADOConnection1, &form_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void ServiceMenu::showRegisters()
{
    auto *dialog = new RegistersDialog(*form_.ADOConnection1, &form_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

// One window at a time, as the ISBN window: asked again, the open one comes to the front.
void ServiceMenu::openStocktaking()
{
    if (!stocktaking_) {
        stocktaking_ = new StocktakingDialog(*form_.ADOConnection1, &form_);
        stocktaking_->setAttribute(Qt::WA_DeleteOnClose);
    }
    stocktaking_->show();
    stocktaking_->raise();
    stocktaking_->activateWindow();
}

StocktakingDialog *ServiceMenu::Stocktaking() const
{
    return stocktaking_;
}

void ServiceMenu::openLending(
    const std::function<void(CatalogueStore &, LendingStore &, const ProgramConfig &)> &show)
{
    const ProgramConfig config = ReadProgramConfig(QDir::currentPath());
    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(*form_.ADOConnection1);
    show(*store, store->Lending(), config);
}

void ServiceMenu::backUp()
{
    TakeServiceBackup(*form_.ADOTable1, settings_, Application->ProgramDir(), &form_);
}

IsbnIntakeDialog *ServiceMenu::IsbnIntake() const
{
    return intake_;
}
