/*
 * Answers questions about lending to a whole class: who is in it, which classes exist, which books
 * of a set a pupil holds, whether a scanned copy may be issued and who still owes books. The
 * functions read a LendingIndex and change nothing in it. Pupils and loans come back as pointers,
 * not copies, so the results must not be used after the data they point to is gone.
 */
#include "ClassLending.h"

#include "Promotion.h"
#include "platform/data/snapshot/TextOrder.h"

#include <algorithm>

namespace {

// Zero means "the same name" here; ClassPupils and ReaderGroups both rely on it, so a group listed
// by one is found by the other.
int compareText(const QString &a, const QString &b)
{
    return TextOrder::Compare(a.toUtf8(), b.toUtf8());
}

bool classListOrder(const Reader *a, const Reader *b)
{
    for (const auto part : {&Reader::surname, &Reader::name, &Reader::patronymic})
        if (const int c = compareText(a->*part, b->*part); c != 0)
            return c < 0;
    // The id settles namesakes; std::sort is not stable and could otherwise leave them in either
    // order.
    return a->id < b->id;
}

} // namespace

std::vector<const Reader *> ClassPupils(const LendingIndex &index, const QString &group)
{
    std::vector<const Reader *> pupils;
    for (const Reader &reader : index.Snapshot().readers)
        if (!reader.HasLeft() && compareText(reader.group.trimmed(), group.trimmed()) == 0)
            pupils.push_back(&reader);
    std::sort(pupils.begin(), pupils.end(), classListOrder);
    return pupils;
}

QStringList ReaderGroups(const LendingIndex &index)
{
    QStringList groups;
    // A class typed as "7а" on one reader and "7А" on another is one class, as ClassPupils takes it.
    for (const Reader &reader : index.Snapshot().readers) {
        const QString group = reader.group.trimmed();
        if (reader.HasLeft() || group.isEmpty())
            continue;
        // The spelling met first is the one listed for the class.
        if (std::none_of(groups.begin(), groups.end(),
                         [&](const QString &g) { return compareText(g, group) == 0; }))
            groups.append(group);
    }
    // Classes with a year come first, ordered by the number, so year 2 stands before year 10,
    // which text order would reverse. Names without a year follow in text order.
    std::sort(groups.begin(), groups.end(), [](const QString &a, const QString &b) {
        const std::optional<int> ya = ClassYear(a), yb = ClassYear(b);
        if (ya.has_value() != yb.has_value())
            return ya.has_value();
        if (ya && *ya != *yb)
            return *ya < *yb;
        return compareText(a, b) < 0;
    });
    return groups;
}

int PupilSet::Missing() const
{
    return int(std::count(loans.begin(), loans.end(), nullptr));
}

PupilSet PupilSetOf(const LendingIndex &index, const Reader &pupil, const std::vector<qint64> &books)
{
    PupilSet set;
    set.pupil = &pupil;
    set.books = books;
    // loans runs parallel to books, with null for a title not held. For books 7, 9 and 12 and an
    // open loan of 9 it becomes null, loan, null, and Missing gives 2.
    set.loans.assign(books.size(), nullptr);
    for (const Loan *loan : index.OpenLoansOf(pupil.id)) {
        const Copy *copy = index.CopyOf(loan->copy);
        // A loan whose copy is not in the index is passed over like a title outside the set. When
        // two copies of one title are out, the first loan keeps the place.
        const auto title = copy ? std::find(books.begin(), books.end(), copy->book) : books.end();
        if (title != books.end() && !set.loans[size_t(title - books.begin())])
            set.loans[size_t(title - books.begin())] = loan;
    }
    return set;
}

CopyDecision DecideClassCopy(const LendingIndex &index, const LendingSettings &settings, const Reader &pupil,
                             const std::vector<qint64> &books, const QString &scanned, const QDate &today,
                             const QString &overrideReason)
{
    // The general rules come first, and an answer other than Issue goes back unchanged; the class
    // rules below can only narrow what DecideCopy permits.
    CopyDecision decision = DecideCopy(index, settings, pupil, scanned, today, overrideReason);
    if (decision.kind != CopyDecision::Kind::Issue)
        return decision;
    const auto title = std::find(books.begin(), books.end(), decision.copy->book);
    const QString name =
        decision.book ? AuthorAndTitle(*decision.book) : QString::number(decision.copy->book);
    // Made a refusal ahead of the two tests, with the prepared loan cleared, so neither early
    // return carries a loan.
    decision.kind = CopyDecision::Kind::Refused;
    decision.loan = {};
    if (title == books.end()) {
        decision.refusal = Refusal::NotInClassSet;
        decision.reason =
            QStringLiteral("«%1» не входит в учебники, выбранные для класса: отложите экземпляр инв. № %2.")
                .arg(name)
                .arg(decision.copy->inventory);
        return decision;
    }
    // The position is valid because title was found above and loans has one place for each book.
    if (const Loan *has = PupilSetOf(index, pupil, books).loans[size_t(title - books.begin())]) {
        decision.refusal = Refusal::TitleHeld;
        decision.reason = QStringLiteral("У %1 уже есть «%2» (инв. № %3): второй экземпляр не выдаётся.")
                              .arg(ShortName(pupil), name)
                              .arg(has->copy);
        return decision;
    }
    // decision was overwritten with a refusal above, so the permitted answer is worked out again
    // from the same arguments.
    return DecideCopy(index, settings, pupil, scanned, today, overrideReason);
}

std::vector<Debtor> ClassDebtors(const LendingIndex &index, const QString &group, const QDate &today)
{
    std::vector<Debtor> debtors;
    for (const Reader *pupil : ClassPupils(index, group)) {
        Debtor debtor{pupil, {}};
        for (const Loan *loan : index.OpenLoansOf(pupil->id)) {
            const Copy *copy = index.CopyOf(loan->copy);
            // A textbook counts as soon as it is out, overdue or not. A loan from another fund, or
            // one whose copy is not found, counts once it is overdue.
            if ((copy && copy->fund == Fund::Textbooks) || loan->IsOverdue(today))
                debtor.loans.push_back(loan);
        }
        // Pupils with nothing to return are left out; the others keep the order of ClassPupils.
        if (!debtor.loans.empty())
            debtors.push_back(std::move(debtor));
    }
    return debtors;
}
