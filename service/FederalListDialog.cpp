#include "FederalListDialog.h"

#include "catalogue/federallist/ListFile.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/FederalListStore.h"
#include "output/registers/FederalListDocuments.h"
#include "output/registers/RegisterWriters.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "service/accounts/WriteOffDialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum Column { EntryNumber, EntryText, Key, Author, Title, Inventories, DecisionColumn, ColumnCount };

QString inventoriesText(const std::vector<qint64> &inventories)
{
    QStringList numbers;
    for (qint64 inventory : inventories)
        numbers.append(QString::number(inventory));
    return numbers.join(QStringLiteral(", "));
}

QPushButton *button(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(objectName);
    made->setAutoDefault(false);
    return made;
}

} // namespace

FederalListDialog::FederalListDialog(TADOConnection &connection, QWidget *parent)
    : QDialog(parent), connection_(connection), store_(OpenCatalogueStore(connection))
{
    setObjectName(QStringLiteral("FederalListDialog"));
    setWindowTitle(QStringLiteral("Сверка с Федеральным списком"));
    resize(900, 520);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FederalListStatus"));
    status_->setWordWrap(true);
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("FederalListCandidates"));
    table_->setHorizontalHeaderLabels({QStringLiteral("№ записи списка"), QStringLiteral("Текст записи"),
                                       QStringLiteral("Key"), QStringLiteral("Автор"),
                                       QStringLiteral("Название"), QStringLiteral("Инвентарные номера"),
                                       QStringLiteral("Решение")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The numbers and the decision as wide as they are, so that their headings read whole; the
    // entry's text takes what is left.
    for (const Column narrow : {EntryNumber, Key, Inventories, DecisionColumn})
        table_->horizontalHeader()->setSectionResizeMode(narrow, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(EntryText, QHeaderView::Stretch);
    table_->setWordWrap(true);

    QPushButton *load = button(QStringLiteral("LoadList"), QStringLiteral("&Загрузить список…"), this);
    check_ = button(QStringLiteral("RunCheck"), QStringLiteral("&Проверить каталог"), this);
    match_ = button(QStringLiteral("Match"), QStringLiteral("Со&впадает"), this);
    noMatch_ = button(QStringLiteral("NoMatch"), QStringLiteral("&Не совпадает"), this);
    act_ = button(QStringLiteral("DraftAct"), QStringLiteral("Составить &акт…"), this);
    journal_ = button(QStringLiteral("AddToJournal"), QStringLiteral("Записать в &журнал"), this);
    QPushButton *save = button(QStringLiteral("SaveJournal"), QStringLiteral("Сохранить жу&рнал…"), this);
    QPushButton *close = button(QStringLiteral("Close"), QStringLiteral("Закрыть"), this);
    connect(load, &QPushButton::clicked, this, Guarded([this](bool) { chooseList(); }));
    connect(check_, &QPushButton::clicked, this, Guarded([this](bool) { RunCheck(); }));
    connect(match_, &QPushButton::clicked, this, Guarded([this](bool) { decideCurrent(Verdict::Match); }));
    connect(noMatch_, &QPushButton::clicked, this,
            Guarded([this](bool) { decideCurrent(Verdict::NoMatch); }));
    connect(act_, &QPushButton::clicked, this, Guarded([this](bool) { DraftAct(table_->currentRow()); }));
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { showDraftAct(); });
    connect(journal_, &QPushButton::clicked, this, Guarded([this](bool) { AddToJournal(); }));
    connect(save, &QPushButton::clicked, this, Guarded([this](bool) { chooseJournalFile(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(load);
    top->addWidget(check_);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(match_);
    bottom->addWidget(noMatch_);
    bottom->addWidget(act_);
    bottom->addStretch();
    bottom->addWidget(journal_);
    bottom->addWidget(save);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(status_);
    layout->addWidget(table_);
    layout->addLayout(bottom);

    latest_ = store_->FederalList().LatestList();
    decisions_ = DecisionBook(store_->FederalList().Decisions());
    showStatus();
}

FederalListDialog::~FederalListDialog() = default;

QString FederalListDialog::Status() const
{
    return status_->text();
}

void FederalListDialog::LoadList(const QString &path)
{
    LoadedList loaded = ReadFederalListFile(path, QDateTime::currentDateTimeUtc());
    FederalListStore &list = store_->FederalList();
    const std::unique_ptr<StoreTransaction> transaction = store_->Begin();
    latest_ = list.LatestList();
    if (latest_ && latest_->version.sha256 == loaded.version.sha256) {
        message_ =
            QStringLiteral("Этот файл — тот же список, что уже загружен (версия %1); ничего не добавлено.")
                .arg(latest_->version.number);
        showStatus();
        return;
    }
    const ListChanges changes = CompareLists(latest_ ? latest_->entries : ListEntries{}, loaded.entries);
    loaded.version = list.AddVersion(loaded);
    transaction->Commit();
    latest_ = std::move(loaded);
    result_.reset();
    showCandidates();
    message_ = QStringLiteral("Загружена версия %1: новых записей — %2, изменившихся — %3, исключённых — %4.")
                   .arg(latest_->version.number)
                   .arg(changes.added.size())
                   .arg(changes.changed.size())
                   .arg(changes.removed.size());
    showStatus();
}

void FederalListDialog::RunCheck()
{
    if (!latest_)
        throw Exception(QStringLiteral("Федеральный список ещё не загружен: загрузите файл списка кнопкой "
                                       "«Загрузить список…», затем проверьте каталог."));
    decisions_ = DecisionBook(store_->FederalList().Decisions());
    result_ = ListCheck(ReadCheckedBooks(*store_)).Run(latest_->entries, decisions_);
    message_ = QStringLiteral("Проверено записей каталога: %1; кандидатов: %2. Отметьте каждого: "
                              "«Совпадает» или «Не совпадает».")
                   .arg(result_->recordsChecked)
                   .arg(result_->candidates.size());
    showCandidates();
    showStatus();
}

void FederalListDialog::Decide(int row, Verdict verdict)
{
    if (!result_ || row < 0 || row >= int(result_->candidates.size()))
        return;
    Candidate &candidate = result_->candidates[size_t(row)];
    const Decision decision{.entryNumber = candidate.entryNumber,
                            .entryChecksum = candidate.entryChecksum,
                            .key = candidate.key,
                            .verdict = verdict,
                            .date = QDate::currentDate()};
    {
        const std::unique_ptr<StoreTransaction> transaction = store_->Begin();
        store_->FederalList().AddDecision(decision);
        transaction->Commit();
    }
    decisions_.Add(decision);
    candidate.decision = verdict;
    table_->item(row, DecisionColumn)->setText(VerdictText(verdict));
    showDraftAct();
}

void FederalListDialog::DraftAct(int row)
{
    const Candidate *candidate = candidateAt(row);
    if (!candidate || candidate->decision != Verdict::Match)
        throw Exception(QStringLiteral("Акт списания составляется по подтверждённому совпадению: выберите "
                                       "кандидата, отмеченного «Совпадает»."));
    const std::optional<WriteOffRequest> draft = WriteOffOfMatch(MatchOf(*candidate), QDate::currentDate());
    if (!draft)
        throw Exception(QStringLiteral("У записи «%1» (Key %2) нет экземпляров в фонде: списывать нечего.")
                            .arg((candidate->author + u' ' + candidate->title).trimmed())
                            .arg(candidate->key));
    WriteOffDialog act(connection_, *draft, this);
    act.exec();
    refreshInventories();
}

int FederalListDialog::AddToJournal()
{
    if (!result_ || !latest_)
        throw Exception(QStringLiteral("Сверки ещё не было: нажмите «Проверить каталог», отметьте кандидатов "
                                       "и тогда запишите сверку в журнал."));
    const std::unique_ptr<StoreTransaction> transaction = store_->Begin();
    const int number = store_->FederalList().AddJournalEntry(
        MakeJournalEntry(0, QDate::currentDate(), latest_->version, *result_, decisions_));
    transaction->Commit();
    message_ = QStringLiteral("Сверка записана в журнал под № %1.").arg(number);
    showStatus();
    return number;
}

void FederalListDialog::SaveJournal(const QString &path)
{
    const std::optional<RegisterFormat> format = RegisterFormatOf(path);
    if (!format)
        throw Exception(
            QStringLiteral(
                "Журнал сохраняется в файл PDF, ODT или CSV; имя «%1» не оканчивается на .pdf, .odt или "
                ".csv. Журнал не сохранён.")
                .arg(path));
    const std::vector<JournalEntry> journal = store_->FederalList().Journal();
    if (journal.empty())
        throw Exception(QStringLiteral("В журнале ещё нет ни одной сверки; журнал не сохранён."));
    WriteRegister(CheckJournalDocument(journal, *format), path, *format);
    message_ = QStringLiteral("Журнал сверок (записей: %1) сохранён в %2.").arg(journal.size()).arg(path);
    showStatus();
}

void FederalListDialog::chooseList()
{
    QFileDialog dialog(this, QStringLiteral("Федеральный список"));
    dialog.setObjectName(QStringLiteral("FederalListFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Федеральный список (*.docx *.txt)"), QStringLiteral("Все файлы (*)")});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        LoadList(dialog.selectedFiles().front());
}

void FederalListDialog::chooseJournalFile()
{
    QString filter = QStringLiteral("PDF (*.pdf)");
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Журнал сверок"), QStringLiteral("журнал.pdf"),
        QStringLiteral("PDF (*.pdf);;OpenDocument (*.odt);;CSV (*.csv)"), &filter,
        QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        SaveJournal(path);
}

void FederalListDialog::decideCurrent(Verdict verdict)
{
    const int row = table_->currentRow();
    Decide(row, verdict);
    if (row + 1 < table_->rowCount())
        table_->setCurrentCell(row + 1, EntryNumber);
}

// The copies written off meanwhile leave the candidates' lists; the decisions stay as taken.
void FederalListDialog::refreshInventories()
{
    std::vector<CheckedBook> books;
    for (const Candidate &candidate : result_->candidates) {
        CheckedBook book;
        book.key = candidate.key;
        books.push_back(std::move(book));
    }
    {
        const std::unique_ptr<StoreTransaction> snapshot = store_->BeginSnapshot();
        AddInventories(*store_, books);
        snapshot->Commit();
    }
    for (size_t row = 0; row < books.size(); ++row) {
        result_->candidates[row].inventories = books[row].inventories;
        table_->item(int(row), Inventories)->setText(inventoriesText(books[row].inventories));
    }
    showDraftAct();
}

const Candidate *FederalListDialog::candidateAt(int row) const
{
    return result_ && row >= 0 && row < int(result_->candidates.size()) ? &result_->candidates[size_t(row)]
                                                                        : nullptr;
}

void FederalListDialog::showDraftAct()
{
    const Candidate *current = candidateAt(table_->currentRow());
    act_->setEnabled(current && current->decision == Verdict::Match && !current->inventories.empty());
}

void FederalListDialog::showCandidates()
{
    table_->setRowCount(0);
    if (!result_)
        return;
    table_->setRowCount(int(result_->candidates.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const Candidate &c = result_->candidates[size_t(row)];
        const QStringList texts = {QString::number(c.entryNumber),
                                   c.entryText,
                                   QString::number(c.key),
                                   c.author,
                                   c.title,
                                   inventoriesText(c.inventories),
                                   c.decision ? VerdictText(*c.decision) : QString()};
        for (int column = 0; column < ColumnCount; ++column)
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    table_->resizeRowsToContents();
    if (table_->rowCount() > 0)
        table_->setCurrentCell(0, EntryNumber);
}

void FederalListDialog::showStatus()
{
    const QString version =
        latest_ ? QStringLiteral("Загружена версия %1 от %2: записей — %3, наибольший номер — %4.")
                      .arg(latest_->version.number)
                      .arg(latest_->version.loaded.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")))
                      .arg(latest_->version.entryCount)
                      .arg(latest_->version.highestNumber)
                : QStringLiteral("Федеральный список ещё не загружен.");
    status_->setText(message_.isEmpty() ? version : version + u'\n' + message_);
    const bool candidates = result_ && !result_->candidates.empty();
    check_->setEnabled(latest_.has_value());
    match_->setEnabled(candidates);
    noMatch_->setEnabled(candidates);
    journal_->setEnabled(result_.has_value());
    showDraftAct();
}
