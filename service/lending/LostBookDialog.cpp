/*
 * Collects what is needed to replace a lost copy and passes it to the session as one request. The
 * constructor fills the fields from the lost copy and its book, FindIsbn moves the choice to
 * another catalogue book, and Store checks the input and calls StoreLostBook. Faults and refusals
 * go to the state label and leave the window open with what was typed. Success fills the outcome
 * text and closes the window when Store was run by its button.
 */
#include "LostBookDialog.h"

#include "LendingSession.h"
#include "catalogue/isbn/Isbn.h"
#include "catalogue/shelfmarks/ScannerInput.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LostBookDialog::LostBookDialog(LendingSession &session, qint64 lostCopy, QWidget *parent)
    : QDialog(parent), session_(session), lost_(lostCopy)
{
    setObjectName(QStringLiteral("LostBookDialog"));
    setWindowTitle(QStringLiteral("Взамен утерянной"));
    const LendingIndex &index = session_.Index();
    // Either lookup may give null; the window still opens then, with an empty title, price and
    // place.
    const Copy *copy = index.CopyOf(lost_);
    const RegisterBook *lostBook = copy ? index.BookOf(*copy) : nullptr;
    auto *lost = new QLabel(QStringLiteral("Утерян: инв. № %1 %2")
                                .arg(lost_)
                                .arg(lostBook ? AuthorAndTitle(*lostBook) : QString()),
                            this);
    lost->setWordWrap(true);
    isbn_ = new QLineEdit(this);
    isbn_->setObjectName(QStringLiteral("isbnEdit"));
    isbn_->setPlaceholderText(QStringLiteral("ISBN принесённой книги, Enter"));
    book_ = new QComboBox(this);
    book_->setObjectName(QStringLiteral("bookBox"));
    for (const RegisterBook &book : index.Snapshot().accounts.books)
        book_->addItem(QStringLiteral("%1, %2").arg(AuthorAndTitle(book), book.year), book.key);
    // The choice starts at the lost book itself, so a reader who brings the same title needs no
    // search.
    if (lostBook)
        book_->setCurrentIndex(book_->findData(lostBook->key));
    price_ = new QLineEdit(copy ? MoneyCsvText(copy->price) : QString(), this);
    price_->setObjectName(QStringLiteral("priceEdit"));
    place_ = new QLineEdit(copy ? copy->place : QString(), this);
    place_->setObjectName(QStringLiteral("placeEdit"));
    document_ = new QLineEdit(this);
    document_->setObjectName(QStringLiteral("documentEdit"));
    document_->setPlaceholderText(QStringLiteral("акт приёма, если составлен"));
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("stateLabel"));
    state_->setWordWrap(true);
    auto *store = new QPushButton(QStringLiteral("Принять"), this);
    store->setObjectName(QStringLiteral("storeButton"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter in a field would
    // press it. A scanner ends its input with Enter, so the replacement would be stored as soon as
    // the ISBN was read.
    store->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    connect(isbn_, &QLineEdit::returnPressed, this, Guarded([this] { FindIsbn(isbn_->text()); }));
    connect(store, &QPushButton::clicked, this, Guarded([this](bool) {
                if (Store())
                    accept();
            }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("ISBN:"), isbn_);
    form->addRow(QStringLiteral("Книга:"), book_);
    form->addRow(QStringLiteral("Цена, руб.:"), price_);
    form->addRow(QStringLiteral("Место:"), place_);
    form->addRow(QStringLiteral("Документ:"), document_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(store);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lost);
    layout->addLayout(form);
    layout->addWidget(state_);
    layout->addLayout(buttons);
    resize(560, 300);
    isbn_->setFocus();
}

bool LostBookDialog::FindIsbn(const QString &text)
{
    // Both sides are compared in the form Isbn13 gives, so spellings it maps to one number match.
    // When it gives nothing for the typed text, the stored ISBN has to equal that text exactly,
    // apart from surrounding spaces. The first matching book in the catalogue's order is chosen.
    const QString typed = ScannedText(text.trimmed());
    const QString wanted = Isbn13(typed);
    const std::vector<RegisterBook> &books = session_.Index().Snapshot().accounts.books;
    for (const RegisterBook &book : books)
        if (wanted.isEmpty() ? book.isbn.trimmed() == typed : Isbn13(book.isbn) == wanted) {
            book_->setCurrentIndex(book_->findData(book.key));
            state_->setText(QStringLiteral("Найдена: %1.").arg(AuthorAndTitle(book)));
            // The price is the next thing to type, so the focus moves on from the ISBN field.
            price_->setFocus();
            return true;
        }
    state_->setText(QStringLiteral("Книги с ISBN «%1» в каталоге нет: внесите её запись в каталог, затем "
                                   "примите её здесь.")
                        .arg(typed));
    return false;
}

bool LostBookDialog::Store()
{
    // The input is checked before the session is called, so a wrong price or a missing book opens
    // no transaction.
    const MoneyReading price = ParseMoney(price_->text().trimmed());
    if (!price.money) {
        state_->setText(QStringLiteral("Цена: %1. Ничего не сохранено.").arg(price.reason));
        return false;
    }
    // The index is -1 when no book is chosen, for example when the catalogue has no books at all.
    if (book_->currentIndex() < 0) {
        state_->setText(QStringLiteral("Выберите книгу, принятую взамен. Ничего не сохранено."));
        return false;
    }
    LostBookRequest request;
    request.date = session_.Today();
    request.lost = lost_;
    request.book = book_->currentData().toLongLong();
    request.price = *price.money;
    request.place = place_->text().trimmed();
    request.document = document_->text().trimmed();
    try {
        // The act, inventory and record numbers in the message come from the plan as it was
        // stored, so they are known after this call and not before. A refusal skips the
        // assignment, and the outcome stays empty.
        const LostBookPlan plan = session_.StoreLostBook(request);
        outcome_ = QStringLiteral("Инв. № %1 списан по акту № %2 (утрата); взамен принят инв. № %3 "
                                  "(партия «%4», запись КСУ № %5); выдача закрыта.")
                       .arg(lost_)
                       .arg(plan.writeOff.number)
                       .arg(plan.receipt.copies.front().inventory)
                       .arg(kReplacementSource)
                       .arg(plan.receipt.batch.record);
    } catch (const Exception &refused) {
        state_->setText(refused.Message());
        return false;
    }
    return true;
}
