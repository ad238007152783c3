/*
 * Decides what a scan at the desk leads to, without changing the index or storing anything. A scan
 * is resolved to a copy first, then the copy's open loan, its write-off and the reader's state are
 * examined in that order, and the first that applies settles the CopyDecision. The pointers in the
 * results refer to the index's snapshot, while the loan in a decision is a copy that the caller
 * can store.
 */
#include "LendingDesk.h"

#include "catalogue/accounts/Fund.h"
#include "catalogue/shelfmarks/ScannerInput.h"

#include <algorithm>

// With a due day of 31 May, a textbook lent on 10 May 2027 is due on 31 May 2027, and one lent on
// 1 September 2026 finds that year's date already past and gets 31 May 2027. A loan made on the
// due day itself is due the same day.
QDate DueDate(const LendingSettings &settings, const Copy &copy, const QDate &issued)
{
    if (copy.fund != Fund::Textbooks)
        return issued.addDays(settings.termDays);
    const QDate thisYear(issued.year(), settings.textbooksDueMonth, settings.textbooksDueDay);
    return thisYear >= issued
               ? thisYear
               : QDate(issued.year() + 1, settings.textbooksDueMonth, settings.textbooksDueDay);
}

namespace {

// A loan whose copy is not found counts as no textbook, so ReaderState sets it against the limit.
bool isTextbookLoan(const LendingIndex &index, const Loan &loan)
{
    const Copy *copy = index.CopyOf(loan.copy);
    return copy && copy->fund == Fund::Textbooks;
}

// The letter ё is replaced after case folding, so that a capital Ё is caught too. Both sides of a
// comparison must pass through here.
QString folded(const QString &text)
{
    return text.trimmed().toCaseFolded().replace(u'ё', u'е');
}

// Takes the decision by value, so the copy and book already found stay in it beside the refusal.
CopyDecision refused(CopyDecision decision, Refusal refusal, const QString &reason)
{
    decision.kind = CopyDecision::Kind::Refused;
    decision.refusal = refusal;
    decision.reason = reason;
    return decision;
}

// The desk's refusal of lending `copy` to the reader, or None.
std::pair<Refusal, QString> lendingRefusal(const ReaderAtDesk &state, const LendingSettings &settings,
                                           const Copy &copy)
{
    // Only the first refusal that applies is returned, so the order matters. Having left comes
    // first because no reason overrides it: were the overdue check ahead of it, a librarian's
    // reason would let a reader who has left borrow.
    const Reader &reader = *state.reader;
    if (reader.HasLeft())
        return {Refusal::ReaderLeft,
                QStringLiteral("Читатель %1 выбыл %2: книги ему не выдаются. Верните его в список читателей "
                               "в окне «Читатели…», если он снова пользуется библиотекой.")
                    .arg(ShortName(reader), RegisterDate(reader.left))};
    if (!state.overdue.empty()) {
        // The list is not empty here, so min_element has an element to point to.
        const Loan *earliest =
            *std::min_element(state.overdue.begin(), state.overdue.end(),
                              [](const Loan *a, const Loan *b) { return a->due < b->due; });
        return {
            Refusal::Overdue,
            QStringLiteral("У читателя %1 просрочено книг: %2 (срок истёк %3). Пока он их не вернул, новые "
                           "не выдаются; выдать всё же можно, указав причину.")
                .arg(ShortName(reader))
                .arg(state.overdue.size())
                .arg(RegisterDate(earliest->due))};
    }
    // Textbooks pass even with nothing left to take, as they do not count towards the limit.
    if (copy.fund != Fund::Textbooks && state.mayTake <= 0)
        return {Refusal::Limit,
                QStringLiteral("У читателя %1 на руках столько книг (не считая учебников), сколько можно "
                               "взять: %2. Выдать ещё можно после возврата или указав причину.")
                    .arg(ShortName(reader))
                    .arg(settings.limit)};
    return {Refusal::None, {}};
}

} // namespace

// Computed afresh from the open loans at each call, so it is right only once Apply has taken in
// the loans stored before.
ReaderAtDesk ReaderState(const LendingIndex &index, const LendingSettings &settings, const Reader &reader,
                         const QDate &today)
{
    ReaderAtDesk state;
    state.reader = &reader;
    state.loans = index.OpenLoansOf(reader.id);
    int counted = 0;
    for (const Loan *loan : state.loans) {
        if (loan->IsOverdue(today))
            state.overdue.push_back(loan);
        if (!isTextbookLoan(index, *loan))
            ++counted;
    }
    // Kept from going negative when more is out than the limit allows: a limit of 5 with 6 counted
    // loans gives 0.
    state.mayTake = std::max(0, settings.limit - counted);
    return state;
}

// The card is tried first, and the barcode only when no reader has it; both pointers are null when
// neither matches.
ScannedItem IdentifyScan(const LendingIndex &index, const QString &scanned)
{
    if (const Reader *reader = index.ReaderByCard(scanned))
        return {reader, nullptr};
    return {nullptr, index.CopyByBarcode(scanned)};
}

std::vector<const Reader *> ReadersBySurname(const LendingIndex &index, const QString &text)
{
    // Blank text has to stop here, since every surname starts with an empty string. Typing "семе"
    // finds "Семёнов".
    const QString wanted = folded(text);
    std::vector<const Reader *> found;
    if (wanted.isEmpty())
        return found;
    for (const Reader &reader : index.Snapshot().readers)
        if (folded(reader.surname).startsWith(wanted))
            found.push_back(&reader);
    // Stable, so readers keep the snapshot's order within each of the two parts.
    std::stable_partition(found.begin(), found.end(), [](const Reader *r) { return !r->HasLeft(); });
    return found;
}

bool Overridable(Refusal refusal)
{
    return refusal == Refusal::Overdue || refusal == Refusal::Limit;
}

QString HolderText(const LendingIndex &index, const Loan &loan)
{
    const Reader *reader = index.ReaderOf(loan.reader);
    const QString who = reader ? ShortName(*reader) : QStringLiteral("читатель № %1").arg(loan.reader);
    const QString group =
        reader && !reader->group.isEmpty() ? QStringLiteral(", ") + reader->group : QString();
    return QStringLiteral("%1%2, с %3").arg(who, group, RegisterDate(loan.issued));
}

namespace {

// The copy a scan names, with its book, or a decision refusing an unknown barcode.
CopyDecision scannedCopy(const LendingIndex &index, const QString &scanned)
{
    CopyDecision decision;
    decision.copy = index.CopyByBarcode(scanned);
    if (!decision.copy)
        return refused(decision, Refusal::UnknownBarcode,
                       QStringLiteral("Штрихкода «%1» нет в каталоге: проверьте наклейку или поставьте "
                                      "экземпляр на учёт.")
                           .arg(ScannedText(scanned.trimmed())));
    decision.book = index.BookOf(*decision.copy);
    return decision;
}

// Works on a copy of the open loan; the index still shows it as out until the stored loan is
// applied.
CopyDecision returned(CopyDecision decision, const LendingIndex &index, const Loan &open, const QDate &today)
{
    decision.kind = CopyDecision::Kind::Return;
    decision.loan = open;
    decision.loan.returned = today;
    const Reader *reader = index.ReaderOf(open.reader);
    // The loan being returned is still among the open ones at this point, so a count of 1 means
    // that nothing else is out.
    decision.readerLeaves = reader && !reader->HasLeft() && reader->group == kGraduatesGroup &&
                            index.OpenLoansOf(reader->id).size() == 1;
    return decision;
}

} // namespace

// The reason matters only when the copy would go out; returns and copies held by others are
// settled before it is looked at.
CopyDecision DecideCopy(const LendingIndex &index, const LendingSettings &settings, const Reader &reader,
                        const QString &scanned, const QDate &today, const QString &overrideReason)
{
    CopyDecision decision = scannedCopy(index, scanned);
    if (!decision.copy)
        return decision;
    const Copy &copy = *decision.copy;
    // An open loan is dealt with before the write-off and the reader's own refusals, so a reader
    // with overdue books, or one holding a copy since written off, can still give it back.
    if (const Loan *open = index.OpenLoanOf(copy.inventory)) {
        if (open->reader == reader.id)
            return returned(decision, index, *open, today);
        decision.kind = CopyDecision::Kind::OutToOther;
        decision.loan = *open;
        decision.holder = index.ReaderOf(open->reader);
        decision.reason = QStringLiteral("Экземпляр инв. № %1 выдан другому читателю: %2.")
                              .arg(copy.inventory)
                              .arg(HolderText(index, *open));
        return decision;
    }
    if (copy.act)
        return refused(decision, Refusal::WrittenOff,
                       QStringLiteral("Экземпляр инв. № %1 списан по акту № %2 и не выдаётся.")
                           .arg(copy.inventory)
                           .arg(*copy.act));
    const ReaderAtDesk state = ReaderState(index, settings, reader, today);
    const auto [refusal, reason] = lendingRefusal(state, settings, copy);
    const QString override = overrideReason.trimmed();
    // A reason of spaces alone is trimmed to nothing and does not lift the refusal.
    if (refusal != Refusal::None && !(Overridable(refusal) && !override.isEmpty()))
        return refused(decision, refusal, reason);
    decision.kind = CopyDecision::Kind::Issue;
    decision.loan.copy = copy.inventory;
    decision.loan.reader = reader.id;
    decision.loan.issued = today;
    decision.loan.due = DueDate(settings, copy, today);
    // The reason is kept only where it was needed; one given for a loan that nothing stood against
    // is dropped.
    if (refusal != Refusal::None)
        decision.loan.override = override;
    return decision;
}

// The reader comes from the open loan, so a return can also set readerLeaves here.
CopyDecision DecideReturn(const LendingIndex &index, const QString &scanned, const QDate &today)
{
    CopyDecision decision = scannedCopy(index, scanned);
    if (!decision.copy)
        return decision;
    const Loan *open = index.OpenLoanOf(decision.copy->inventory);
    if (!open)
        return refused(
            decision, Refusal::NotOut,
            QStringLiteral("Экземпляр инв. № %1 не выдан: возвращать нечего.").arg(decision.copy->inventory));
    return returned(decision, index, *open, today);
}
