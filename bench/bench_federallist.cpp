// Times the check against the Federal list: 100 000 generated records against 5 500 generated
// entries (target under 2 s on 2 cores: run it under `taskset -c 0,1` too), beside a plain scan
// of the same texts in the same run, which normalises every record's and entry's text and
// counts the words, the least any check by words has to do. The words are invented and drawn
// unevenly, as a real fund's are: a few common, most rare; a second fund draws every title from
// the commonest words too, the hardest case for an index of words.

#include "catalogue/federallist/ListCheck.h"
#include "catalogue/federallist/TextNormaliser.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>
#include <cmath>
#include <cstdio>

namespace {

const QStringList kSyllables = {
    QStringLiteral("ба"), QStringLiteral("ве"), QStringLiteral("го"), QStringLiteral("ду"),
    QStringLiteral("жи"), QStringLiteral("за"), QStringLiteral("ки"), QStringLiteral("ло"),
    QStringLiteral("му"), QStringLiteral("не"), QStringLiteral("по"), QStringLiteral("ри"),
    QStringLiteral("са"), QStringLiteral("ту"), QStringLiteral("фе"), QStringLiteral("хо"),
    QStringLiteral("цы"), QStringLiteral("ча"), QStringLiteral("шу"), QStringLiteral("ёл")};

QString inventedWord(int n)
{
    QString word;
    for (int s = 0; s < 3 || n > 0; ++s, n /= 20)
        word += kSyllables[n % 20];
    return word;
}

// Words drawn from a vocabulary with a Zipf-like spread, past its head: the commonest words of
// a text are the short ones the normaliser drops.
class Words {
public:
    // `head` from 0 to 1: how much of the vocabulary's head is left out, 0 keeping all of it.
    Words(int vocabulary, double head, quint32 seed) : vocabulary_(vocabulary), head_(head), random_(seed) {}
    QString Next()
    {
        const double u = random_.generateDouble();
        return inventedWord(int(std::pow(double(vocabulary_), head_ + (1 - head_) * u)) - 1);
    }
    QString Phrase(int words)
    {
        QStringList phrase;
        for (int w = 0; w < words; ++w)
            phrase.append(Next());
        phrase.front()[0] = phrase.front()[0].toUpper();
        return phrase.join(u' ');
    }
    int Below(int n) { return int(random_.bounded(n)); }

private:
    int vocabulary_;
    double head_;
    QRandomGenerator random_;
};

std::vector<CheckedBook> generatedBooks(int count, Words &words)
{
    std::vector<CheckedBook> books;
    books.reserve(size_t(count));
    for (int k = 1; k <= count; ++k) {
        CheckedBook book;
        book.key = k;
        book.author = words.Phrase(1) + QStringLiteral("ов А. В.");
        book.title = words.Phrase(2 + words.Below(5));
        if (k % 3 == 0)
            book.otherTitle = words.Phrase(3);
        if (k % 4 == 0)
            book.responsibility = QStringLiteral("под ред. ") + words.Phrase(1);
        if (k % 2 == 0)
            book.inventories = {qint64(k) * 2, qint64(k) * 2 + 1};
        books.push_back(book);
    }
    return books;
}

// Entries in the list's style; one in five names a record's title, and an author with it.
ListEntries generatedEntries(int count, Words &words, const std::vector<CheckedBook> &books)
{
    ListEntries entries;
    for (int n = 1; n <= count; ++n) {
        const CheckedBook &book = books[size_t(words.Below(int(books.size())))];
        const QString title = n % 5 == 0 ? book.title : words.Phrase(3 + words.Below(6));
        const QString text =
            QStringLiteral("«%1» (автор %2), %3, издательство «%4», г. Москва, %5 г. (решение "
                           "Ленинского районного суда г. Самары от 12.03.2015);")
                .arg(title, n % 5 == 0 ? book.author : words.Phrase(1), words.Phrase(8), words.Phrase(1))
                .arg(1990 + n % 30);
        entries.emplace(n, ListEntry{n, text, QStringLiteral("12.03.2015")});
    }
    return entries;
}

// The baseline: every text normalised and its words counted, on one thread.
qint64 plainScan(const std::vector<CheckedBook> &books, const ListEntries &entries)
{
    QHash<QString, int> counts;
    for (const CheckedBook &book : books)
        for (const QString *text : {&book.author, &book.title, &book.otherTitle, &book.responsibility})
            for (const QString &word : NormaliseText(*text).words)
                ++counts[word];
    for (const auto &[number, entry] : entries)
        for (const QString &word : NormaliseText(entry.text).words)
            ++counts[word];
    return counts.size();
}

// One fund and list: the plain scan, then the check, each timed.
void measure(const char *fund, double head)
{
    constexpr int kRecords = 100000, kEntries = 5500;
    Words words(40000, head, 7);
    const std::vector<CheckedBook> books = generatedBooks(kRecords, words);
    const ListEntries entries = generatedEntries(kEntries, words, books);
    std::printf("%s:\n", fund);

    QElapsedTimer timer;
    timer.start();
    const qint64 distinct = plainScan(books, entries);
    const double scan = timer.nsecsElapsed() / 1e9;
    std::printf("  plain scan (normalise every text, count words): %.2f s, %lld distinct words\n", scan,
                static_cast<long long>(distinct));

    timer.restart();
    const ListCheck check(books);
    const double index = timer.nsecsElapsed() / 1e9;
    timer.restart();
    const CheckResult result = check.Run(entries);
    const double run = timer.nsecsElapsed() / 1e9;
    std::printf("  check: index of the records %.2f s, the entries against it %.2f s, in all %.2f s "
                "(target under 2 s on 2 cores); %zu candidates\n",
                index, run, index + run, result.candidates.size());
    std::printf("  check beside the plain scan: %.2f times\n", (index + run) / scan);
}

} // namespace

int main()
{
    std::printf(
        "bench_federallist: 100000 records against 5500 entries, %d threads (the cores this process may "
        "use)\n",
        QThread::idealThreadCount());
    measure("a fund whose titles draw on a vocabulary without its head", 0.35);
    // Every title made of the commonest words: long postings, and most entries fill their cap.
    measure("a fund whose titles draw on the whole vocabulary, its head included", 0);
    return 0;
}
