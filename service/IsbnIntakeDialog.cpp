#include "IsbnIntakeDialog.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/LibraryAuthorTable.h"
#include "catalogue/description/CatalogueBooks.h"
#include "catalogue/exchange/BookIntake.h"
#include "catalogue/exchange/CatalogueColumns.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/isbn/IsbnList.h"
#include "catalogue/marc/IsbnRequests.h"
#include "catalogue/marc/MarcFetch.h"
#include "catalogue/shelfmarks/ScannerInput.h"
#include "catalogue/store/CatalogueAddress.h"
#include "platform/data/Fields.h"
#include "platform/data/RecordChange.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/ErrorText.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kAuthorField = BookIndex(BookField::Author);
constexpr int kTitleField = BookIndex(BookField::Title);
constexpr int kIsbnField = BookIndex(BookField::Isbn);

// A stored book as the table's change feed would report it: every field's column, by name.
RecordChange changeOf(const TADOTable &table, const CatalogueBook &book)
{
    RecordValues values;
    for (int f = 0; f < table.FieldCount(); ++f) {
        const QString &column = table.Fields(f)->FieldName;
        std::optional<QByteArray> value;
        if (column == kKeyColumn)
            value = QByteArray::number(book.key);
        for (int c = 0; c < int(book.fields.size()); ++c)
            if (column == BookColumnName(c) && !book.fields[size_t(c)].isEmpty())
                value = book.fields[size_t(c)].toUtf8();
        values.push_back(std::move(value));
    }
    return RecordChange{book.key, std::move(values)};
}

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
    // A scanner under the Russian layout types an ISBN-10's check digit X as "Ч".
    const QString text = ScannedText(isbnEdit_->text().trimmed());
    isbnEdit_->clear();
    if (text.isEmpty())
        return;
    const ScannedIsbn scanned = ParseIsbn(text);
    const int row = int(scans_.size());
    scans_.push_back({scanned.isbn, State::Asking, {}});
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
        scans_[size_t(row)].found = lookup;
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
    for (const QString &isbn : {scan.isbn, Isbn13(scan.found.values[kIsbnField])})
        if (!isbn.isEmpty() && held_.count(isbn))
            return true;
    return false;
}

void IsbnIntakeDialog::AddFound()
{
    std::vector<int> rows;
    for (int row = 0; row < int(scans_.size()); ++row)
        if (scans_[size_t(row)].state == State::Found)
            rows.push_back(row);
    if (!rows.empty())
        storeFound(rows);
    // The next book is scanned straight away.
    isbnEdit_->setFocus();
}

// The books go through the writer on a connection of its own, the pending edit of the main
// window ended first; a catalogue that cannot be written (a reading role, a file that is not
// there) refuses them all at once.
void IsbnIntakeDialog::storeFound(const std::vector<int> &rows)
{
    if (!table_.Connection)
        throw EDatabaseError(QStringLiteral("Каталог не открыт."));
    table_.CheckBrowseMode();
    std::unique_ptr<CatalogueWriter> writer;
    std::unique_ptr<BookIntake> intake;
    try {
        writer = std::make_unique<CatalogueWriter>(CatalogueAddressOf(*table_.Connection));
        // The library's author table, where tomariy.conf names one, marks each book; a table that
        // cannot be read stores none of them.
        IntakeOptions options;
        options.authorTable = ReadLibraryAuthorTable(QDir::currentPath());
        intake = std::make_unique<BookIntake>(*writer, options);
        // The catalogue's ISBNs are read; no write lock is held between the books.
        writer->Commit();
    } catch (const std::exception &failure) {
        ReportFailure(failure);
        for (int row : rows)
            setState(row, State::Refused, FailureMessage(failure), FailureMessage(failure));
        return;
    }
    std::vector<qint64> added;
    for (int row : rows)
        if (!addOne(row, *intake, *writer, added))
            break;
    showAdded(added);
}

// One book as `fetch` stores it. A refusal is shown in the usual box and the row reads it, and
// the next book goes on; a failure of the catalogue itself (the server gone) ends the adding,
// the books not yet stored left found. Returns false then.
bool IsbnIntakeDialog::addOne(int row, BookIntake &intake, CatalogueWriter &writer,
                              std::vector<qint64> &added)
{
    const Scan &scan = scans_[size_t(row)];
    QStringList notes;
    QString refusal;
    bool goOn = true;
    try {
        switch (StoreFetchedBook(intake, writer, scan.found, notes, refusal)) {
        case FetchOutcome::Added:
            added.push_back(writer.LastAddedKey());
            for (const QString &isbn : {scan.isbn, Isbn13(scan.found.values[kIsbnField])})
                if (!isbn.isEmpty())
                    held_.insert(isbn);
            setState(row, State::Added, {}, notes.join(u'\n'));
            return true;
        case FetchOutcome::InCatalogue:
            setState(row, State::InCatalogue);
            return true;
        default:
            break;
        }
    } catch (const std::exception &failure) {
        refusal = FailureMessage(failure);
        goOn = false;
    }
    ReportFailure(EDatabaseError(refusal));
    setState(row, State::Refused, refusal, refusal);
    return goOn;
}

// The books stored join the view as other workstations' new records do: at its end (where they
// pass the filter), the last one current.
void IsbnIntakeDialog::showAdded(const std::vector<qint64> &keys)
{
    if (keys.empty())
        return;
    std::vector<RecordChange> changes;
    for (const CatalogueBook &book : ReadCatalogueBooks(*table_.Connection, BookSelection{keys, 0}))
        changes.push_back(changeOf(table_, book));
    table_.ApplyChanges(changes);
    GoToFirstKeyAfter(table_, keys.back() - 1);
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
