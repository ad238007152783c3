#include "ReceiptDialog.h"

#include "ActFields.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/store/CatalogueStore.h"
#include "catalogue/store/StoredAccounts.h"
#include "platform/application/TApplication.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Поступление");

// What the ISBN field holds as an ISBN. A scanner set to another keyboard layout types the
// same keys as other letters; mapping them back belongs here, once the layouts' table exists.
QString typedIsbn(const QString &text)
{
    return text.trimmed();
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(name);
    made->setAutoDefault(false);
    return made;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

ReceiptDialog::ReceiptDialog(TADOConnection &connection, qint64 current, QWidget *parent)
    : QDialog(parent), connection_(connection), current_(current)
{
    setObjectName(QStringLiteral("ReceiptDialog"));
    setWindowTitle(kCaption);
    date_ = ActDateEdit(this);
    source_ = lineEdit(QStringLiteral("sourceEdit"), this);
    document_ = lineEdit(QStringLiteral("documentEdit"), this);
    fund_ = new QComboBox(this);
    fund_->setObjectName(QStringLiteral("fundBox"));
    fund_->addItems({QStringLiteral("основной"), QStringLiteral("учебный")});
    offBalance_ = new QCheckBox(QStringLiteral("не на балансе"), this);
    offBalance_->setObjectName(QStringLiteral("offBalanceBox"));
    isbn_ = lineEdit(QStringLiteral("isbnEdit"), this);
    isbn_->setPlaceholderText(QStringLiteral("ISBN, Enter"));
    count_ = new QSpinBox(this);
    count_->setObjectName(QStringLiteral("countBox"));
    count_->setRange(1, 10000);
    price_ = lineEdit(QStringLiteral("priceEdit"), this);
    price_->setPlaceholderText(QStringLiteral("350,00"));
    lines_ = new QTableWidget(0, 4, this);
    lines_->setObjectName(QStringLiteral("linesTable"));
    lines_->setHorizontalHeaderLabels({QStringLiteral("Книга"), QStringLiteral("Экз."),
                                       QStringLiteral("Цена, руб."), QStringLiteral("Инвентарные номера")});
    lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The numbers' column as wide as its heading and its longest range, never cut.
    lines_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("stateLabel"));
    QPushButton *currentButton =
        button(QStringLiteral("currentButton"), QStringLiteral("Текущая запись"), this);
    QPushButton *accept = button(QStringLiteral("acceptButton"), QStringLiteral("Принять"), this);
    QPushButton *close = button(QStringLiteral("closeButton"), QStringLiteral("Закрыть"), this);
    connect(isbn_, &QLineEdit::returnPressed, this, Guarded([this] { scanned(); }));
    connect(currentButton, &QPushButton::clicked, this,
            Guarded([this](bool) { state_->setText(AddCurrent()); }));
    connect(accept, &QPushButton::clicked, this, Guarded([this](bool) { Accept(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *header = new QFormLayout;
    header->addRow(QStringLiteral("Дата:"), date_);
    header->addRow(QStringLiteral("Источник:"), source_);
    header->addRow(QStringLiteral("Документ:"), document_);
    header->addRow(QStringLiteral("Фонд:"), fund_);
    header->addRow(QString(), offBalance_);
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("ISBN:"), this));
    line->addWidget(isbn_, 2);
    line->addWidget(currentButton);
    line->addWidget(new QLabel(QStringLiteral("Экз.:"), this));
    line->addWidget(count_);
    line->addWidget(new QLabel(QStringLiteral("Цена:"), this));
    line->addWidget(price_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(accept);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(line);
    layout->addWidget(lines_);
    layout->addWidget(state_);
    layout->addLayout(buttons);
    resize(760, 480);

    books_ = ReadAccounts(*OpenCatalogueStore(connection_)).books;
    findBook_ = BookFinder(books_);
}

QString ReceiptDialog::AddIsbn(const QString &text)
{
    const QString isbn = typedIsbn(text);
    BookReference reference;
    reference.isbn = isbn;
    reference.isbn13 = Isbn13(isbn); // empty for what is not a valid ISBN: then compared as typed
    const std::optional<qint64> key = findBook_(reference);
    if (!key)
        return QStringLiteral("Книги с ISBN %1 нет в каталоге: сначала добавьте её запись.").arg(isbn);
    return addBook(*key);
}

QString ReceiptDialog::AddCurrent()
{
    if (current_ <= 0)
        return QStringLiteral("В каталоге нет текущей записи.");
    return addBook(current_);
}

QString ReceiptDialog::addBook(qint64 key)
{
    const MoneyReading price = ParseMoney(price_->text().trimmed());
    if (!price.money)
        return QStringLiteral("Цена: %1. Строка не добавлена.").arg(price.reason);
    ReceiptItem item;
    item.line = int(items_.size()) + 1;
    item.book = key;
    item.count = count_->value();
    item.price = *price.money;
    items_.push_back(item);
    showLines(nullptr);
    return {};
}

void ReceiptDialog::scanned()
{
    state_->setText(AddIsbn(isbn_->text()));
    isbn_->clear();
}

void ReceiptDialog::showLines(const PlannedReceipt *stored)
{
    lines_->setRowCount(int(items_.size()));
    for (int row = 0; row < int(items_.size()); ++row) {
        const ReceiptItem &item = items_[size_t(row)];
        QString name = QStringLiteral("Key %1").arg(item.book);
        for (const RegisterBook &book : books_)
            if (book.key == item.book)
                name = AuthorAndTitle(book);
        QString numbers;
        if (stored)
            for (const NumberedItem &numbered : stored->items)
                if (numbered.line == item.line)
                    numbers = numbered.first == numbered.last
                                  ? QString::number(numbered.first)
                                  : QStringLiteral("%1–%2").arg(numbered.first).arg(numbered.last);
        const QStringList values = {name, QString::number(item.count), MoneyReaderText(item.price), numbers};
        for (int column = 0; column < int(values.size()); ++column)
            lines_->setItem(row, column, new QTableWidgetItem(values[column]));
    }
}

std::optional<PlannedReceipt> ReceiptDialog::Accept()
{
    ReceiptHeader header;
    header.date = date_->date();
    header.source = source_->text().trimmed();
    header.document = document_->text().trimmed();
    header.fund = fund_->currentIndex() == 1 ? Fund::Textbooks : Fund::Main;
    header.onBalance = !offBalance_->isChecked();
    PlannedReceipt stored;
    try {
        stored = StoreReceipt(*OpenCatalogueStore(connection_), header, items_);
    } catch (const Exception &refused) {
        ShowAccountsBox(kCaption, refused.Message(), MB_OK | MB_ICONERROR);
        return std::nullopt;
    }
    showLines(&stored);
    state_->setText(
        QStringLiteral("Принято экземпляров: %1; запись КСУ № %2 за %3 г.; инвентарные номера %4–%5.")
            .arg(stored.copies.size())
            .arg(stored.batch.record)
            .arg(stored.batch.date.year())
            .arg(stored.copies.front().inventory)
            .arg(stored.copies.back().inventory));
    items_.clear();
    return stored;
}
