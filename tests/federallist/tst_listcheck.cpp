// The check against the Federal list: the normaliser's cases, the invented test set (every true
// match found, at least half of the candidates true), the weights, the decisions and the
// re-check of a new load, the journal's entry and the write-off a confirmed match leads to.

#include "InventedList.h"
#include "catalogue/federallist/CheckJournal.h"
#include "catalogue/federallist/TextNormaliser.h"
#include "tests/accounts/SampleAccounts.h"

#include <QtTest>

namespace {

// Leaves `inventories` empty, so a book made here has no copies to write off until a test fills
// them in, as journalEntryAndWriteOff() does for its first book.
CheckedBook book(qint64 key, const QString &author, const QString &title)
{
    CheckedBook made;
    made.key = key;
    made.author = author;
    made.title = title;
    return made;
}

// The number serves both as the map key and as the entry's own field, and the two have to agree.
// `emplace` keeps the first of two texts given under one number. The decision date stays empty.
ListEntries entries(const std::vector<std::pair<int, QString>> &texts)
{
    ListEntries made;
    for (const auto &[number, text] : texts)
        made.emplace(number, ListEntry{number, text, {}});
    return made;
}

// Keeps the order of the candidates, so comparing two of these lists compares the ranking as well
// as the set of pairs.
QStringList pairs(const CheckResult &result)
{
    QStringList names;
    for (const Candidate &candidate : result.candidates)
        names.append(PairName(candidate.entryNumber, candidate.key));
    return names;
}

// The pointer leads into `result.candidates`, so the result must outlive it and stay unchanged.
// Callers therefore hold the result in a named variable. A pair that was not proposed gives
// nullptr.
const Candidate *find(const CheckResult &result, int entryNumber, qint64 key)
{
    for (const Candidate &candidate : result.candidates)
        if (candidate.entryNumber == entryNumber && candidate.key == key)
            return &candidate;
    return nullptr;
}

} // namespace

// The tests share no fixture: each builds its own books and entries, so they can run in any order
// or singly.
class TestListCheck : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with normalised() by the `_data` suffix and runs that test once per row.
    void normalised_data();
    void normalised();
    void inventedSetFound();
    void rareWordAndAuthorWeighMore();
    void sameOnAnyNumberOfThreads();
    void decisionsHoldForTheSameText();
    void recheckOfNewAndChangedEntries();
    void journalEntryAndWriteOff();
};

// Expected words and initials are written joined by single spaces, the form normalised() compares.
// A one-letter word belongs in the second list whether or not it comes from a name.
void TestListCheck::normalised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("initials");
    QTest::newRow("ё as е, case") << QStringLiteral("ЗВЁЗДНЫЙ Ёж") << QStringLiteral("звездный еж")
                                  << QString();
    // The quoted one-letter word loses its quotes and still lands among the initials, not the
    // words.
    QTest::newRow("quotes") << QStringLiteral("«Тихий» „сад“ \"мастера\" 'у' “моря”")
                            << QStringLiteral("тихий сад мастера моря") << QStringLiteral("у");
    // The dashes differ in kind, including a non-breaking hyphen in "1990‑е", and each one splits
    // words. Single digits stay words, while the single letters "е" and "т" count as initials.
    QTest::newRow("dashes and punctuation")
        << QStringLiteral("Санкт-Петербург — Москва – 1990‑е: т.1; (кн.2)!")
        << QStringLiteral("санкт петербург москва 1990 1 кн 2") << QStringLiteral("е т");
    QTest::newRow("initials before") << QStringLiteral("А.С. Пушкин") << QStringLiteral("пушкин")
                                     << QStringLiteral("а с");
    QTest::newRow("initials after") << QStringLiteral("Пушкин А. С.") << QStringLiteral("пушкин")
                                    << QStringLiteral("а с");
    // "из", "для", "не" and "the" disappear, but "в" and "и" come out as initials: a single letter
    // is set apart rather than dropped as a stop word.
    QTest::newRow("stop words") << QStringLiteral(
                                       "Путь из варяг в греки и обратно для детей, не для всех, the end")
                                << QStringLiteral("путь варяг греки обратно детей всех end")
                                << QStringLiteral("в и");
    // Compatibility forms unfold into plain letters and then lose their case: full-width letters,
    // the "fi" ligature, and the one-character Roman twelve, which becomes the three letters
    // "xii".
    QTest::newRow("NFKC") << QStringLiteral("Ｔｏｍ ﬁle Ⅻ") << QStringLiteral("tom file xii") << QString();
    // A letter with a separate accent must act like the composed one. "Е" with U+0308 becomes "ё"
    // and then "е", while "и" with U+0306 becomes "й" and stays so. Simply stripping the marks
    // would give "иод".
    QTest::newRow("combining accent")
        << QStringLiteral("Е\u0308лки и\u0306од") << QStringLiteral("елки йод") << QString();
    QTest::newRow("nothing but marks") << QStringLiteral(" «» — … ") << QString() << QString();
}

void TestListCheck::normalised()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(QString, initials);
    const NormalisedText normal = NormaliseText(text);
    QCOMPARE(normal.words.join(u' '), words);
    QCOMPARE(normal.initials.join(u' '), initials);
}

// The figures of the invented set go into the closing note: recall and precision are printed.
void TestListCheck::inventedSetFound()
{
    // The sizes are pinned first because the figures below rest on them: 25 true matches is the
    // divisor of the recall.
    const InventedSet set = MakeInventedSet();
    QCOMPARE(set.entries.size(), size_t(60));
    QCOMPARE(set.books.size(), size_t(500));
    QCOMPARE(set.trueMatches.size(), 25);
    // The ListCheck is a temporary, gone at the end of this statement, so the result has to own
    // the titles and numbers read from it below.
    const CheckResult result = ListCheck(set.books).Run(set.entries);
    const QStringList found = pairs(result);
    int trueFound = 0;
    QStringList falseFound;
    for (const Candidate &candidate : result.candidates) {
        const QString pair = PairName(candidate.entryNumber, candidate.key);
        if (set.trueMatches.contains(pair))
            ++trueFound;
        else
            falseFound.append(QStringLiteral("%1 (%2)").arg(pair, candidate.title));
    }
    // Collected by name so that a failure tells which pairs were lost, which the recall figure
    // alone would not.
    QStringList missed;
    for (const QString &pair : set.trueMatches)
        if (!found.contains(pair))
            missed.append(pair);
    const double recall = double(trueFound) / set.trueMatches.size();
    // With nothing proposed the division would be by zero; 0 is used instead and fails the check
    // below. When the 25 true pairs are found, 0.5 leaves room for at most 25 false ones.
    const double precision = found.isEmpty() ? 0 : double(trueFound) / found.size();
    // Printed ahead of the checks, since a failing QVERIFY2 returns from the test and the figures
    // would be lost just when they are wanted.
    qInfo("invented set: %d candidates, %d of %d true matches found: recall %.2f, precision %.2f",
          int(found.size()), trueFound, int(set.trueMatches.size()), recall, precision);
    qInfo("proposed and not true: %s", qPrintable(falseFound.join(QStringLiteral(", "))));
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(u' ')));
    QVERIFY2(precision >= 0.5, qPrintable(found.join(u' ')));
    QCOMPARE(result.recordsChecked, 500);
    QCOMPARE(result.entriesChecked, 60);
    // Scores must not rise down the list; equal neighbours are allowed.
    for (size_t c = 1; c < result.candidates.size(); ++c)
        QVERIFY(result.candidates[c - 1].score >= result.candidates[c].score);
    // A cut title is shown whole, with the copies' inventory numbers.
    const Candidate *cut = find(result, 101 + 4 * 3, 5);
    // A failed check returns here, before the null pointer is used.
    QVERIFY(cut);
    QVERIFY(cut->title.endsWith(QStringLiteral("по северным морям")));
    QCOMPARE(cut->inventories, (std::vector<qint64>{1010, 1011}));
}

void TestListCheck::rareWordAndAuthorWeighMore()
{
    // "сад" is in many titles of the fund, "звездочета" in few.
    std::vector<CheckedBook> books = {
        book(1, QStringLiteral("Липатов И. П."), QStringLiteral("Вечерний сад звездочета")),
        book(2, QStringLiteral("Ольхов Б. Г."), QStringLiteral("Вечерний сад звездочета")),
        book(3, QStringLiteral("Дубов Е. Д."), QStringLiteral("Сад"))};
    // Thirty books make "сад" common. Their keys, 10 to 39, stay clear of the hand-picked ones,
    // because find() looks candidates up by key.
    for (int k = 10; k < 40; ++k)
        books.push_back(book(k, QStringLiteral("Егоров М. С."), QStringLiteral("Школьный сад %1").arg(k)));
    // "вечерний" is in ten more, "звездочета" in none.
    for (int k = 60; k < 70; ++k)
        books.push_back(book(k, QStringLiteral("Егоров М. С."), QStringLiteral("Вечерний город %1").arg(k)));
    // Books 50 and 51 share "сад" and an author the entry does not name, so the other word decides
    // between them. Among the 45 books, "звездочета" is in 3 titles, "вечерний" in 13 and "сад" in
    // 35.
    books.push_back(book(50, QStringLiteral("Егоров М. С."), QStringLiteral("Сад звездочета")));
    books.push_back(book(51, QStringLiteral("Егоров М. С."), QStringLiteral("Вечерний сад")));
    // The entry spells the title with "ё" and puts the initials first, unlike the books, so the
    // match also depends on normalisation.
    const CheckResult result = ListCheck(books).Run(
        entries({{9, QStringLiteral("«Вечерний сад звездочёта» (автор И. П. Липатов)")}}));
    const Candidate *withAuthor = find(result, 9, 1), *without = find(result, 9, 2);
    const Candidate *rare = find(result, 9, 50), *common = find(result, 9, 51);
    QVERIFY(withAuthor && without && rare && common);
    QCOMPARE(result.candidates.front().key, 1);
    QVERIFY(withAuthor->score > without->score);
    QVERIFY(rare->score > common->score);
    // A title of one word is no candidate without its author, and the fund's other gardens are not.
    QVERIFY(!find(result, 9, 3));
    QVERIFY(!find(result, 9, 10));
}

void TestListCheck::sameOnAnyNumberOfThreads()
{
    const InventedSet set = MakeInventedSet();
    const ListCheck check(set.books);
    const CheckResult one = check.Run(set.entries, {}, {}, 1);
    const CheckResult four = check.Run(set.entries, {}, {}, 4);
    // Compares pairs in ranked order, so a ranking that depended on which thread finished first
    // would fail too. The scores themselves are not compared.
    QCOMPARE(pairs(four), pairs(one));
}

void TestListCheck::decisionsHoldForTheSameText()
{
    const InventedSet set = MakeInventedSet();
    const ListCheck check(set.books);
    const ListEntry &entry = set.entries.at(101);
    DecisionBook decisions;
    // A decision is tied to the entry's number, the checksum of its text and the book's key. The
    // checksum is what lets it lapse once the entry is reworded.
    decisions.Add(Decision{101, EntryTextChecksum(entry.text), 1, Verdict::Match, QDate(2027, 1, 3)});
    decisions.Add(Decision{104, EntryTextChecksum(QStringLiteral("an older text")), 2, Verdict::NoMatch, {}});
    const CheckResult result = check.Run(set.entries, decisions);
    // A confirmed pair is still proposed, with its verdict attached, rather than left out of the
    // result.
    QCOMPARE(find(result, 101, 1)->decision, std::optional<Verdict>(Verdict::Match));
    // Entry 104's text is no longer the one decided on: it is asked again.
    QCOMPARE(find(result, 104, 2)->decision, std::nullopt);
    // A later decision on the same pair replaces the earlier one.
    decisions.Add(Decision{101, EntryTextChecksum(entry.text), 1, Verdict::NoMatch, QDate(2027, 1, 4)});
    QCOMPARE(decisions.Find(101, EntryTextChecksum(entry.text), 1), std::optional<Verdict>(Verdict::NoMatch));
}

void TestListCheck::recheckOfNewAndChangedEntries()
{
    const InventedSet set = MakeInventedSet();
    // The set plays the current list and this copy is altered backwards: an entry erased here
    // looks new there, and one added here looks withdrawn.
    ListEntries previous = set.entries;
    previous.erase(101);                           // new in the current list
    previous.at(104).text = QStringLiteral("«…»"); // reworded since
    previous.emplace(999, ListEntry{999, QStringLiteral("«Исключённая запись»"), {}});
    // Entry 999 is in the old list alone, so there is nothing left to check for it. The other 58
    // entries are unchanged and are left out as well.
    const std::vector<int> numbers = EntriesToRecheck(previous, set.entries);
    QCOMPARE(numbers, (std::vector<int>{101, 104}));
    const ListCheck check(set.books);
    const CheckResult recheck = check.Run(set.entries, {}, numbers);
    QCOMPARE(recheck.entriesChecked, 2);
    QStringList expected;
    // The full run is the yardstick: cut down to the two entries, it must give the same pairs in
    // the same order as the narrowed run.
    for (const Candidate &candidate : check.Run(set.entries).candidates)
        if (candidate.entryNumber == 101 || candidate.entryNumber == 104)
            expected.append(PairName(candidate.entryNumber, candidate.key));
    // Without this, two empty lists would compare equal and the test would prove nothing.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(pairs(recheck), expected);
}

void TestListCheck::journalEntryAndWriteOff()
{
    const std::vector<CheckedBook> books = {
        book(84, QStringLiteral("Ёлкин А. В."), QStringLiteral("Светлый путь детства")),
        book(85, QStringLiteral("Ёлкин А. В."), QStringLiteral("Светлый путь странника"))};
    std::vector<CheckedBook> withCopies = books;
    // These are inventory numbers of copies, not entry numbers of the list, although 101 and 104
    // serve as entry numbers in the tests above.
    withCopies[0].inventories = {101, 104};
    const ListEntries list = entries(
        {{7, QStringLiteral("«Светлый путь детства», «Светлый путь странника» (автор А. В. Ёлкин)")}});
    // One entry names two titles by one author, so both books become candidates of entry 7.
    const CheckResult result = ListCheck(withCopies).Run(list);
    QCOMPARE(result.candidates.size(), size_t(2));
    const QByteArray checksum = EntryTextChecksum(list.at(7).text);
    // Both decisions carry the same checksum, as they concern the same entry; the book's key tells
    // them apart.
    const DecisionBook decisions(
        {Decision{7, checksum, 84, Verdict::Match, {}}, Decision{7, checksum, 85, Verdict::NoMatch, {}}});
    ListVersion version;
    version.number = 3;
    const JournalEntry entry = MakeJournalEntry(12, QDate(2027, 4, 1), version, result, decisions);
    QCOMPARE(entry.number, 12);
    QCOMPARE(entry.version.number, 3);
    QCOMPARE(entry.recordsChecked, 2);
    QCOMPARE(entry.candidates, 2);
    // Both candidates are counted above, but the one decided as Match alone is carried into the
    // entry as confirmed.
    QCOMPARE(entry.confirmed.size(), size_t(1));
    QCOMPARE(entry.confirmed.front().key, 84);

    // The sample accounts hold copies 101 and 104 on the shelf: the act takes them.
    const std::optional<WriteOffRequest> request =
        WriteOffOfMatch(entry.confirmed.front(), QDate(2027, 4, 1));
    QVERIFY(request);
    // The 7 in the note is the list entry's number, carried through the confirmed match.
    QCOMPARE(request->note, QStringLiteral("п. 7 Федерального списка экстремистских материалов"));
    QCOMPARE(request->reason, WriteOffReason::OffProfile);
    QCOMPARE(request->date, QDate(2027, 4, 1));
    const Act act = PlanWriteOff(SampleAccounts(), *request);
    QCOMPARE(act.copies, (std::vector<qint64>{101, 104}));
    QCOMPARE(act.note, request->note);
    // A match without copies gives no request at all, rather than one with an empty list of
    // copies.
    ConfirmedMatch noCopies = entry.confirmed.front();
    noCopies.inventories.clear();
    QVERIFY(!WriteOffOfMatch(noCopies, QDate(2027, 4, 1)));
}

QTEST_APPLESS_MAIN(TestListCheck)
#include "tst_listcheck.moc"
