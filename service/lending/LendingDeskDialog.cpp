/*
 * Serves the lending desk from one input field that accepts a reader's card, a surname or a copy's
 * barcode. Scanned finds out which it got: a reader becomes the current one, several namesakes are
 * offered in a list, and the rest goes to decideCopy, which decides on an issue or a return and
 * passes what may be stored to storeDecision. The current reader is held as an id and stays until
 * another is chosen, so several books can follow one card. While the list of namesakes is visible
 * a choice is pending, and Enter and the arrows then act on it.
 */
#include "LendingDeskDialog.h"

#include "LendingSession.h"
#include "LostBookDialog.h"
#include "RefusalSound.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kRefusedColour(Qt::red);

// The days are counted from the due date to today: a loan due on 1 September and seen on 4
// September is 3 days overdue. A copy or book missing from the index leaves the title empty but
// keeps the number.
QString loanText(const LendingIndex &index, const Loan &loan, const QDate &today)
{
    const Copy *copy = index.CopyOf(loan.copy);
    const RegisterBook *book = copy ? index.BookOf(*copy) : nullptr;
    QString text = QStringLiteral("инв. № %1 — %2 — до %3")
                       .arg(loan.copy)
                       .arg(book ? AuthorAndTitle(*book) : QString(), RegisterDate(loan.due));
    if (loan.IsOverdue(today))
        text += QStringLiteral(" (просрочено на %1 дн.)").arg(loan.due.daysTo(today));
    return text;
}

// A decision may carry no copy record; the number is then taken from its loan.
QString bookText(const CopyDecision &decision)
{
    return QStringLiteral("инв. № %1 «%2»")
        .arg(decision.copy ? decision.copy->inventory : decision.loan.copy)
        .arg(decision.book ? decision.book->title : QString());
}

} // namespace

LendingDeskDialog::LendingDeskDialog(CatalogueStore &store, LendingStore &lending,
                                     const LendingSettings &settings, QWidget *parent)
    : QDialog(parent), session_(std::make_unique<LendingSession>(store, lending, settings))
{
    setObjectName(QStringLiteral("LendingDeskDialog"));
    setWindowTitle(QStringLiteral("Выдача и возврат"));
    scan_ = new QLineEdit(this);
    scan_->setObjectName(QStringLiteral("scanEdit"));
    scan_->setPlaceholderText(QStringLiteral("билет читателя, фамилия или штрихкод книги, Enter"));
    found_ = new QListWidget(this);
    found_->setObjectName(QStringLiteral("foundReaders"));
    // The list never takes the keyboard, so typing stays in the scanner's field and eventFilter
    // moves the list's current row from there.
    found_->setFocusPolicy(Qt::NoFocus);
    found_->hide();
    reader_ = new QLabel(QStringLiteral("Отсканируйте билет читателя или наберите его фамилию."), this);
    reader_->setObjectName(QStringLiteral("readerLabel"));
    reader_->setWordWrap(true);
    mayTake_ = new QLabel(this);
    mayTake_->setObjectName(QStringLiteral("mayTakeLabel"));
    loans_ = new QListWidget(this);
    loans_->setObjectName(QStringLiteral("loansList"));
    loans_->setFocusPolicy(Qt::NoFocus);
    override_ = new QLineEdit(this);
    override_->setObjectName(QStringLiteral("overrideEdit"));
    override_->setPlaceholderText(
        QStringLiteral("причина выдачи сверх лимита или при просрочке; затем отсканируйте книгу ещё раз"));
    answers_ = new QListWidget(this);
    answers_->setObjectName(QStringLiteral("answersList"));
    answers_->setFocusPolicy(Qt::NoFocus);
    answers_->setWordWrap(true); // a refusal's reason is read whole, without scrolling
    answers_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    answers_->setResizeMode(QListView::Adjust);
    lost_ = new QPushButton(QStringLiteral("Взамен утерянной…"), this);
    lost_->setObjectName(QStringLiteral("lostButton"));
    // Enter from the scanner would otherwise click an auto-default button of the dialog.
    lost_->setAutoDefault(false);
    lost_->setFocusPolicy(Qt::NoFocus);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoDefault(false);
    close->setFocusPolicy(Qt::NoFocus);

    connect(scan_, &QLineEdit::returnPressed, this, Guarded([this] {
                const QString text = scan_->text();
                // Emptied before handling, so the next scan is not appended to this one even if
                // handling fails.
                scan_->clear();
                Scanned(text);
            }));
    connect(override_, &QLineEdit::returnPressed, this, [this] { backToScanner(); });
    connect(found_, &QListWidget::itemClicked, this, Guarded([this](QListWidgetItem *) { chooseFound(); }));
    connect(lost_, &QPushButton::clicked, this, Guarded([this](bool) { replaceLost(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    scan_->installEventFilter(this);

    auto *readerPart = new QVBoxLayout;
    readerPart->addWidget(reader_);
    readerPart->addWidget(mayTake_);
    readerPart->addWidget(new QLabel(QStringLiteral("На руках:"), this));
    readerPart->addWidget(loans_);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lost_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scan_);
    layout->addWidget(found_);
    layout->addLayout(readerPart);
    layout->addWidget(new QLabel(QStringLiteral("Причина:"), this));
    layout->addWidget(override_);
    layout->addWidget(new QLabel(QStringLiteral("Ответы (последний сверху):"), this));
    layout->addWidget(answers_, 1);
    layout->addLayout(buttons);
    resize(760, 640);
    showReader();
    scan_->setFocus();
}

// Defined where LendingSession is a complete type, as the unique_ptr's deleter requires.
LendingDeskDialog::~LendingDeskDialog() = default;

// Looked up by id at each call, because the session may have read everything again since; an id of
// 0 stands for no reader. Keep the pointer no longer than the next Store or Reload.
const Reader *LendingDeskDialog::CurrentReader() const
{
    return readerId_ ? session_->Index().ReaderOf(readerId_) : nullptr;
}

QStringList LendingDeskDialog::Answers() const
{
    QStringList texts;
    for (int row = 0; row < answers_->count(); ++row)
        texts.append(answers_->item(row)->text());
    return texts;
}

bool LendingDeskDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The arrows move through the readers offered for a surname without leaving the field.
    if (watched == scan_ && event->type() == QEvent::KeyPress && found_->isVisible()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            const int row = found_->currentRow() + (key == Qt::Key_Down ? 1 : -1);
            // Keeps the row inside the list: with three readers, Down on row 2 gives 3 and stays
            // at 2, Up on row 0 gives -1 and stays at 0. std::clamp needs at least one row here,
            // which holds because offerReaders shows the list only for two readers or more.
            found_->setCurrentRow(std::clamp(row, 0, found_->count() - 1));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The order of the tests matters: a pending choice is settled first, then a card or barcode is
// recognised, then a surname is tried, and what is left is treated as a copy so that decideCopy
// can word the refusal.
void LendingDeskDialog::Scanned(const QString &typed)
{
    const QString text = typed.trimmed();
    backToScanner();
    if (text.isEmpty()) {
        if (found_->isVisible())
            chooseFound();
        return;
    }
    // Entering the same surname again confirms the highlighted reader; without this test the list
    // would be rebuilt with the first row chosen and the arrows' choice lost.
    if (found_->isVisible() && text == offeredFor_) {
        chooseFound();
        return;
    }
    // Any other text drops the pending choice, so a book or card scanned while the list is open is
    // handled at once.
    found_->hide();
    const ScannedItem item = IdentifyScan(session_->Index(), text);
    if (item.reader) {
        choose(item.reader->id);
        return;
    }
    if (!item.copy && !ReadersBySurname(session_->Index(), text).empty()) {
        offerReaders(text);
        return;
    }
    decideCopy(text);
}

// Called with a surname that has at least one match. A single match is chosen without showing the
// list; from two up the librarian has to pick.
void LendingDeskDialog::offerReaders(const QString &typed)
{
    const std::vector<const Reader *> readers = ReadersBySurname(session_->Index(), typed);
    if (readers.size() == 1) {
        choose(readers.front()->id);
        return;
    }
    found_->clear();
    for (const Reader *reader : readers) {
        auto *item = new QListWidgetItem(QStringLiteral("%1, %2, билет %3%4")
                                             .arg(FullName(*reader), reader->group, reader->card,
                                                  reader->HasLeft() ? QStringLiteral(" (выбыл)") : QString()),
                                         found_);
        item->setData(Qt::UserRole, reader->id);
    }
    // A current row from the start lets a plain Enter choose the first reader, and gives the
    // arrows a row to move from.
    found_->setCurrentRow(0);
    found_->show();
    offeredFor_ = typed;
    answer(
        QStringLiteral("Читателей на «%1»: %2. Выберите стрелками и нажмите Enter или щёлкните по читателю.")
            .arg(typed)
            .arg(readers.size()),
        false);
}

// Reached by Enter and by a mouse click. Hiding the list ends the pending choice but keeps its
// items, so the chosen id can still be read afterwards.
void LendingDeskDialog::chooseFound()
{
    QListWidgetItem *item = found_->currentItem();
    found_->hide();
    offeredFor_.clear();
    if (item)
        choose(item->data(Qt::UserRole).toLongLong());
    backToScanner();
}

void LendingDeskDialog::choose(qint64 readerId)
{
    readerId_ = readerId;
    // A reason typed for the previous reader must not carry over to this one's loans.
    override_->clear();
    showReader();
    if (const Reader *reader = CurrentReader())
        answer(QStringLiteral("Читатель: %1, %2.").arg(FullName(*reader), reader->group), false);
}

void LendingDeskDialog::decideCopy(const QString &text)
{
    const LendingIndex &index = session_->Index();
    const Reader *reader = CurrentReader();
    // With nobody chosen a book can only be returned, as the copy itself leads to its loan. NotOut
    // means the copy is known but not lent, so the answer asks for a card; other refusals are
    // answered as text that was not recognised.
    if (!reader) {
        const CopyDecision decision = DecideReturn(index, text, session_->Today());
        if (decision.kind == CopyDecision::Kind::Return) {
            storeDecision(decision);
        } else if (decision.refusal == Refusal::NotOut) {
            SoundRefusal();
            answer(decision.reason +
                       QStringLiteral(" Чтобы выдать его, сначала отсканируйте билет читателя."),
                   true);
        } else {
            SoundRefusal();
            answer(QStringLiteral("«%1» — не билет читателя, не фамилия и не штрихкод экземпляра этого "
                                  "каталога. Проверьте наклейку или билет.")
                       .arg(text),
                   true);
        }
        return;
    }
    // The reason field is read anew at each scan, which is why the librarian writes the reason and
    // then scans the book again.
    const CopyDecision decision =
        DecideCopy(index, session_->Settings(), *reader, text, session_->Today(), override_->text());
    switch (decision.kind) {
    case CopyDecision::Kind::Issue:
    case CopyDecision::Kind::Return:
        storeDecision(decision);
        return;
    case CopyDecision::Kind::OutToOther:
        SoundRefusal();
        answer(decision.reason, true);
        return;
    case CopyDecision::Kind::Refused:
        // A refusal is the one kind that leaves the switch, to have its text put together below.
        break;
    }
    SoundRefusal();
    QString reason = QStringLiteral("Не выдано: ") + decision.reason;
    // The hint is added just for refusals that a written reason can lift; for the others it would
    // send the librarian round in a circle.
    if (Overridable(decision.refusal))
        reason += QStringLiteral(" Причину впишите в поле «Причина» и отсканируйте книгу ещё раз.");
    answer(reason, true);
}

// Expects an Issue or Return decision. Whatever happens, the reader's panel is redrawn from the
// session's data at the end.
void LendingDeskDialog::storeDecision(const CopyDecision &decision)
{
    // Named before it is stored: a graduate's leaving reads everything again, and the
    // decision's copy and book are the old snapshot's.
    const QString book = bookText(decision);
    Loan stored;
    try {
        stored = session_->Store(decision);
    } catch (const Exception &refused) {
        // Another workstation changed the loans meanwhile: what the desk showed is stale.
        SoundRefusal();
        answer(QStringLiteral("Не сохранено: %1 Данные перечитаны, отсканируйте книгу ещё раз.")
                   .arg(refused.Message()),
               true);
        // Reloading comes before showReader, so the panel shows the loans as they now stand. The
        // reason field is left alone for the repeated scan.
        session_->Reload();
        showReader();
        return;
    }
    // Named from the stored loan rather than the current reader: a book can be returned with no
    // reader chosen, and the answer still says whose it was.
    const Reader *holder = session_->Index().ReaderOf(stored.reader);
    const QString who = holder ? ShortName(*holder) : QString();
    if (decision.kind == CopyDecision::Kind::Issue) {
        QString text =
            QStringLiteral("Выдано: %1 — %2, вернуть до %3.").arg(book, who, RegisterDate(stored.due));
        if (!stored.override.isEmpty())
            text += QStringLiteral(" Сверх правил: %1.").arg(stored.override);
        answer(text, false);
        // The reason is used up by the issue it allowed; a return leaves it in place, so one typed
        // for a book still to be scanned is not lost.
        override_->clear();
    } else {
        // A short name ends with its initial's full stop already.
        QString text = QStringLiteral("Возвращено: %1 от %2").arg(book, who);
        if (!text.endsWith(u'.'))
            text += u'.';
        if (decision.readerLeaves)
            text += QStringLiteral(" Выпускник сдал всё и отмечен как выбывший.");
        answer(text, false);
    }
    showReader();
}

void LendingDeskDialog::answer(const QString &text, bool refused)
{
    auto *item = new QListWidgetItem(text);
    if (refused)
        item->setForeground(kRefusedColour);
    answers_->insertItem(0, item);
    // Brings the new answer into view even if the librarian had scrolled down to older ones.
    answers_->scrollToTop();
}

void LendingDeskDialog::showReader()
{
    loans_->clear();
    const Reader *reader = CurrentReader();
    lost_->setEnabled(reader != nullptr);
    // Without a reader the label keeps the text it has, which at opening is the prompt to scan a
    // card.
    if (!reader) {
        mayTake_->clear();
        return;
    }
    const LendingIndex &index = session_->Index();
    const ReaderAtDesk state = ReaderState(index, session_->Settings(), *reader, session_->Today());
    QString text = QStringLiteral("%1, %2, билет %3").arg(FullName(*reader), reader->group, reader->card);
    if (reader->HasLeft())
        text += QStringLiteral(" — выбыл %1").arg(RegisterDate(reader->left));
    reader_->setText(text);
    QString mayTake = QStringLiteral("Может взять ещё: %1 (учебники не в счёт).").arg(state.mayTake);
    if (!state.overdue.empty())
        mayTake += QStringLiteral(" Просрочено: %1.").arg(state.overdue.size());
    mayTake_->setText(mayTake);
    for (const Loan *loan : state.loans) {
        auto *item = new QListWidgetItem(loanText(index, *loan, session_->Today()), loans_);
        // The inventory number is stored with the row, and replaceLost takes it from here.
        item->setData(Qt::UserRole, loan->copy);
        if (loan->IsOverdue(session_->Today()))
            item->setForeground(kRefusedColour);
    }
    // The first loan is preselected, so replaceLost finds nothing chosen mainly when the reader
    // has no loans; another book is picked with the mouse, as the list takes no focus.
    if (loans_->count() > 0)
        loans_->setCurrentRow(0);
}

void LendingDeskDialog::replaceLost()
{
    QListWidgetItem *chosen = loans_->currentItem();
    if (!CurrentReader() || !chosen) {
        answer(QStringLiteral("Выберите в списке «На руках» книгу, которую читатель потерял."), true);
        backToScanner();
        return;
    }
    // The dialog works on this window's own session, so what it stores is already in the index
    // when showReader runs. The row's number is read beforehand, because showReader clears the
    // list and deletes the chosen item.
    LostBookDialog dialog(*session_, chosen->data(Qt::UserRole).toLongLong(), this);
    if (dialog.exec() == QDialog::Accepted)
        answer(dialog.Outcome(), false);
    showReader();
    activateWindow(); // the next scan comes here, whatever the window manager makes active
    backToScanner();
}

void LendingDeskDialog::backToScanner()
{
    scan_->setFocus();
}
