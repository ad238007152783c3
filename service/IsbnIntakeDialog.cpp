#include "IsbnIntakeDialog.h"

#include "CatalogueColumns.h"
#include "IsbnRequests.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/description/FullerRecordStore.h"
#include "catalogue/maintenance/BookIntake.h"
#include "catalogue/maintenance/Isbn.h"
#include "catalogue/maintenance/TextDecoding.h"
#include "catalogue/marc/IsbnList.h"
#include "platform/data/Fields.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/ErrorText.h"
#include "platform/failure/Guard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kAuthorField = 2;
constexpr int kTitleField = 3;
constexpr int kIsbnField = 7;

} // namespace

IsbnIntakeDialog::IsbnIntakeDialog(TADOTable &table, const ServiceSettings &settings, QWidget *parent)
    : QDialog(parent), table_(table), settings_(settings)
{
    if (table_.Connection)
        held_ = CatalogueIsbns(*table_.Connection);
    requests_ = new IsbnRequests(settings_.fetch, settings_.fetchTimeout, this);
    connect(requests_, &IsbnRequests::Answered, this,
            Guarded([this](int row, const IsbnLookup &lookup) { answered(row, lookup); }));
    buildWindow();
}

IsbnIntakeDialog::~IsbnIntakeDialog() = default;

void IsbnIntakeDialog::buildWindow()
{
    setObjectName(QStringLiteral("IsbnIntakeDialog"));
    setWindowTitle(QStringLiteral("Пополнение по ISBN"));
    auto *prompt = new QLabel(QStringLiteral("ISBN:"), this);
    isbnEdit_ = new QLineEdit(this);
    isbnEdit_->setObjectName(QStringLiteral("IsbnEdit"));
    prompt->setBuddy(isbnEdit_);

    list_ = new QTableWidget(0, 5, this);
    list_->setObjectName(QStringLiteral("IsbnList"));
    list_->setHorizontalHeaderLabels({QStringLiteral("ISBN"), QStringLiteral("Состояние"),
                                      QStringLiteral("Автор"), QStringLiteral("Название"),
                                      QStringLiteral("Источник")});
    list_->verticalHeader()->hide();
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setTabKeyNavigation(false); // Tab leaves the list; the arrows move in it
    list_->horizontalHeader()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    list_->setColumnWidth(IsbnColumn, 130);
    list_->setColumnWidth(StateColumn, 130);
    list_->setColumnWidth(AuthorColumn, 160);

    // Neither button takes Enter: Enter belongs to the ISBN line, where the scanner sends it.
    addButton_ = new QPushButton(QStringLiteral("Добавить"), this);
    addButton_->setObjectName(QStringLiteral("AddButton"));
    closeButton_ = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    for (QPushButton *button : {addButton_, closeButton_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto *line = new QHBoxLayout;
    line->addWidget(prompt);
    line->addWidget(isbnEdit_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(addButton_);
    buttons->addWidget(closeButton_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(760, 420);

    setTabOrder(isbnEdit_, list_);
    setTabOrder(list_, addButton_);
    setTabOrder(addButton_, closeButton_);
    isbnEdit_->setFocus();

    connect(isbnEdit_, &QLineEdit::returnPressed, this, Guarded([this] { TakeScannedIsbn(); }));
    connect(addButton_, &QPushButton::clicked, this, Guarded([this](bool) { AddFound(); }));
    connect(closeButton_, &QPushButton::clicked, this, Guarded([this](bool) { reject(); }));
}

void IsbnIntakeDialog::TakeScannedIsbn()
{
    const QString text = isbnEdit_->text().trimmed();
    isbnEdit_->clear();
    if (text.isEmpty())
        return;
    const ScannedIsbn scanned = ParseIsbn(text);
    const int row = int(scans_.size());
    scans_.push_back({scanned.isbn, State::Asking, {}, {}});
    list_->insertRow(row);
    for (int column = IsbnColumn; column <= SourceColumn; ++column)
        list_->setItem(row, column, new QTableWidgetItem);
    list_->item(row, IsbnColumn)->setText(text);
    list_->scrollToItem(list_->item(row, IsbnColumn));

    if (scanned.isbn.isEmpty())
        setState(row, State::BadIsbn, {}, scanned.problem);
    else if (held(scans_.back()))
        setState(row, State::InCatalogue);
    else if (settings_.fetch.isEmpty())
        setState(
            row, State::NoAnswer, {},
            QStringLiteral("В tomariy.conf не назван ни один сервер (fetch = ... в разделе [service])."));
    else {
        setState(row, State::Asking);
        requests_->Ask(row, scanned.isbn);
    }
}

void IsbnIntakeDialog::answered(int row, const IsbnLookup &lookup)
{
    if (row < 0 || row >= int(scans_.size()) || scans_[size_t(row)].state != State::Asking)
        return;
    const QString failures = FailuresText(lookup.failures, QStringLiteral("\n"));
    switch (lookup.outcome) {
    case IsbnLookup::Outcome::Found:
        scans_[size_t(row)].values = lookup.values;
        scans_[size_t(row)].fuller = lookup.fuller;
        list_->item(row, AuthorColumn)->setText(lookup.values[kAuthorField]);
        list_->item(row, TitleColumn)->setText(lookup.values[kTitleField]);
        list_->item(row, SourceColumn)->setText(lookup.server);
        setState(row, State::Found, {}, failures);
        break;
    case IsbnLookup::Outcome::NotFound:
    case IsbnLookup::Outcome::Cancelled:
        setState(row, State::NotFound, {}, failures);
        break;
    case IsbnLookup::Outcome::Failed:
        // Some server answered that it has no such book: then the book was not found, and the
        // others' failures are in the tip. Only when every server failed did none answer.
        setState(row,
                 qsizetype(lookup.failures.size()) >= settings_.fetch.size() ? State::NoAnswer
                                                                             : State::NotFound,
                 {}, failures);
        break;
    }
}

bool IsbnIntakeDialog::held(const Scan &scan) const
{
    for (const QString &isbn : {scan.isbn, Isbn13(scan.values[kIsbnField])})
        if (!isbn.isEmpty() && held_.count(isbn))
            return true;
    return false;
}

void IsbnIntakeDialog::AddFound()
{
    for (int row = 0; row < int(scans_.size()); ++row)
        if (scans_[size_t(row)].state == State::Found)
            addOne(row);
    // The next book is scanned straight away.
    isbnEdit_->setFocus();
}

// One record through the table, as if typed: appended at the end of the view, each value cut at
// a word to its field's size, stored at once. A refusal is shown in the usual box and the row
// reads it; the record is dropped from the table and the next one goes on.
bool IsbnIntakeDialog::addOne(int row)
{
    Scan &scan = scans_[size_t(row)];
    if (held(scan)) {
        setState(row, State::InCatalogue);
        return false;
    }
    QStringList cut;
    try {
        table_.Append();
        for (int c = 0; c < int(scan.values.size()); ++c) {
            TField *field = table_.FieldByName(BookColumnName(c));
            QString value = scan.values[size_t(c)];
            if (field->Size > 0 && CharacterCount(value) > field->Size) {
                value = CutAtWord(value, field->Size);
                cut.append(QStringLiteral("%1: «%2»").arg(BookColumnName(c), value));
            }
            if (!value.isEmpty())
                field->SetAsString(value);
        }
        table_.Post();
    } catch (const std::exception &failure) {
        ReportFailure(failure);
        RunGuarded([this] {
            if (table_.State() == dsInsert || table_.State() == dsEdit)
                table_.Cancel();
        });
        setState(row, State::Refused, FailureMessage(failure), FailureMessage(failure));
        return false;
    }
    for (const QString &isbn : {scan.isbn, Isbn13(scan.values[kIsbnField])})
        if (!isbn.isEmpty())
            held_.insert(isbn);
    if (!storeFuller(row, cut))
        return true;
    setState(row, State::Added, {},
             cut.isEmpty() ? QString() : QStringLiteral("Сокращено по слову:\n") + cut.join(u'\n'));
    return true;
}

// The fuller record of the book just posted, under the key the table read back, in a store of
// its own: the book is in the catalogue whatever happens here. A refusal is shown in the usual
// box and the row says the book came without its description.
bool IsbnIntakeDialog::storeFuller(int row, QStringList &cut)
{
    const Scan &scan = scans_[size_t(row)];
    if (scan.fuller.IsEmpty() || !table_.Connection)
        return true;
    try {
        const qint64 key = table_.FieldByName(kKeyColumn)->AsString().toLongLong();
        const FullerRecord fitted = CutToColumns(scan.fuller);
        for (int c = 0; c < int(kFullerColumns.size()); ++c)
            if (fitted.*kFullerColumns[size_t(c)].member !=
                (scan.fuller.*kFullerColumns[size_t(c)].member).trimmed())
                cut.append(QStringLiteral("%1: «%2»")
                               .arg(FullerColumnName(c), fitted.*kFullerColumns[size_t(c)].member));
        FullerRecordStore(*table_.Connection).Write(key, fitted);
    } catch (const std::exception &failure) {
        ReportFailure(failure);
        const QString text = QStringLiteral("Книга добавлена, но дополнительные сведения (место, серия, "
                                            "ответственность) не сохранены: %1. Их можно ввести в "
                                            "«Описание записи…».")
                                 .arg(FailureMessage(failure));
        setState(row, State::Added, {}, text);
        return false;
    }
    return true;
}

void IsbnIntakeDialog::setState(int row, State state, const QString &stateText, const QString &tip)
{
    static const QString texts[] = {
        QStringLiteral("ищется"),        QStringLiteral("найдено"),
        QStringLiteral("не найдено"),    QStringLiteral("уже в каталоге"),
        QStringLiteral("неверный ISBN"), QStringLiteral("сервер не отвечает"),
        QStringLiteral("добавлено"),     QString(),
    };
    scans_[size_t(row)].state = state;
    QTableWidgetItem *item = list_->item(row, StateColumn);
    item->setText(stateText.isEmpty() ? texts[int(state)] : stateText);
    item->setToolTip(tip);
}

// Closing stops the asking at once: answers still to come are dropped, and nothing waits for
// the servers.
void IsbnIntakeDialog::done(int result)
{
    requests_->Stop();
    QDialog::done(result);
}
