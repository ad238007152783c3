#include "ListCheck.h"

#include "TextNormaliser.h"

#include <QHash>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <thread>

namespace {

// Where a word stands in a record.
enum Role : quint8 { InTitle = 1, InAuthor = 2, InOther = 4 };

struct Posting {
    int book = 0;
    quint8 roles = 0;
};

// What one entry shares with one record, summed over the shared words' weights.
struct Shared {
    float title = 0, author = 0, other = 0;
    quint16 titleWords = 0;
};

QString wholeOr(const QString &whole, const QString &cut)
{
    return whole.isEmpty() ? cut : whole;
}

// An author's surname found together with title words: more than either alone.
constexpr float kAuthorAndTitle = 1.5f;
// Subtitle and responsibility words add to the score but do not make a title covered.
constexpr float kOtherWeight = 0.5f;

} // namespace

struct ListCheck::Index {
    std::vector<CheckedBook> books;
    QHash<QString, int> wordIds;
    std::vector<std::vector<Posting>> postings; // by word id
    std::vector<float> rarity;                  // by word id: how rare it is among the records

    void add(const QStringList &words, Role role, QHash<int, quint8> &roles)
    {
        for (const QString &word : words) {
            auto id = wordIds.constFind(word);
            if (id == wordIds.constEnd()) {
                id = wordIds.insert(word, int(postings.size()));
                postings.emplace_back();
            }
            roles[*id] |= role;
        }
    }

    void build()
    {
        for (int b = 0; b < int(books.size()); ++b) {
            const CheckedBook &book = books[b];
            QHash<int, quint8> roles;
            // A title cut in Main is read whole from the fuller record; the whole one holds
            // every word of the cut one.
            add(NormaliseText(wholeOr(book.fullTitle, book.title)).words, InTitle, roles);
            add(NormaliseText(wholeOr(book.fullAuthor, book.author)).words, InAuthor, roles);
            add(NormaliseText(book.otherTitle).words, InOther, roles);
            add(NormaliseText(book.responsibility).words, InOther, roles);
            for (auto r = roles.cbegin(); r != roles.cend(); ++r)
                postings[r.key()].push_back(Posting{b, r.value()});
        }
        // A word in every record weighs little, one in a single record most.
        const double records = double(books.size());
        rarity.resize(postings.size());
        for (size_t w = 0; w < postings.size(); ++w)
            rarity[w] = float(std::log(1.0 + records / double(postings[w].size())));
    }
};

namespace {

// The weights of one check. A word's rarity among the records is lowered by how common it is
// among the list's entries, so the words every entry carries ("решение", "суда",
// "издательство", a city) say little, and a book called after them is not in every entry's
// candidates. Each entry's words are read once, as the record words they are.
struct CheckWeights {
    std::vector<float> word;                  // by word id
    std::vector<float> titleWeight;           // by book: the sum over its title's words
    std::vector<std::vector<int>> entryWords; // by entry of the list, in its order: word ids, each once

    CheckWeights(const ListCheck::Index &index, const ListEntries &list)
    {
        std::vector<int> entriesWith(index.postings.size(), 0);
        for (const auto &[number, entry] : list) {
            std::vector<int> &ids = entryWords.emplace_back();
            for (const QString &text : NormaliseText(entry.text).words)
                if (const auto id = index.wordIds.constFind(text); id != index.wordIds.constEnd())
                    ids.push_back(*id);
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            for (const int id : ids)
                ++entriesWith[size_t(id)];
        }
        const double entries = double(list.size());
        word.resize(index.postings.size());
        for (size_t w = 0; w < word.size(); ++w) {
            const double inList =
                entriesWith[w] ? std::log(1.0 + entries / entriesWith[w]) / std::log(1.0 + entries) : 1.0;
            word[w] = index.rarity[w] * float(std::min(1.0, inList));
        }
        titleWeight.assign(index.books.size(), 0);
        for (size_t w = 0; w < word.size(); ++w)
            for (const Posting &posting : index.postings[w])
                if (posting.roles & InTitle)
                    titleWeight[size_t(posting.book)] += word[w];
    }
};

// The candidates of one entry, best first, at most kMaxCandidatesPerEntry.
class EntryMatcher {
public:
    EntryMatcher(const ListCheck::Index &index, const CheckWeights &weights)
        : index_(index), weights_(weights), shared_(index.books.size())
    {
    }

    std::vector<Candidate> Match(const ListEntry &entry, const std::vector<int> &words)
    {
        touched_.clear();
        for (const int id : words) {
            const float weight = weights_.word[size_t(id)];
            for (const Posting &posting : index_.postings[size_t(id)])
                addShared(posting, weight);
        }
        std::vector<Candidate> candidates;
        for (const int book : touched_) {
            if (const std::optional<double> score = scoreOf(book))
                candidates.push_back(candidateOf(entry, book, *score));
            shared_[size_t(book)] = Shared();
        }
        std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            return a.score > b.score || (a.score == b.score && a.key < b.key);
        });
        if (candidates.size() > size_t(kMaxCandidatesPerEntry))
            candidates.resize(kMaxCandidatesPerEntry);
        return candidates;
    }

private:
    void addShared(const Posting &posting, float weight)
    {
        Shared &shared = shared_[size_t(posting.book)];
        if (shared.title == 0 && shared.author == 0 && shared.other == 0 && shared.titleWords == 0)
            touched_.push_back(posting.book);
        if (posting.roles & InTitle) {
            shared.title += weight;
            ++shared.titleWords;
        }
        if (posting.roles & InAuthor)
            shared.author += weight;
        if (posting.roles & InOther)
            shared.other += weight;
    }

    // A record is proposed when the entry covers most of its title's weight, and either shares
    // two title words or one with the author's surname: a one-word title alone ("Маяк") is
    // in too many entries to mean anything.
    std::optional<double> scoreOf(int book) const
    {
        const Shared &shared = shared_[size_t(book)];
        const float titleWeight = weights_.titleWeight[size_t(book)];
        if (titleWeight <= 0 || shared.title < kMinTitleCoverage * titleWeight)
            return std::nullopt;
        if (shared.titleWords < 2 && shared.author == 0)
            return std::nullopt;
        double score = shared.title + shared.author + kOtherWeight * shared.other;
        if (shared.author > 0)
            score *= kAuthorAndTitle;
        return std::round(score * 100) / 100;
    }

    Candidate candidateOf(const ListEntry &entry, int book, double score) const
    {
        const CheckedBook &b = index_.books[size_t(book)];
        Candidate candidate;
        candidate.entryNumber = entry.number;
        candidate.entryText = entry.text;
        candidate.key = b.key;
        candidate.author = wholeOr(b.fullAuthor, b.author);
        candidate.title = wholeOr(b.fullTitle, b.title);
        candidate.inventories = b.inventories;
        candidate.score = score;
        return candidate;
    }

    const ListCheck::Index &index_;
    const CheckWeights &weights_;
    std::vector<Shared> shared_; // by book, zero but for the books in touched_
    std::vector<int> touched_;
};

} // namespace

ListCheck::ListCheck(const std::vector<CheckedBook> &books) : index_(std::make_unique<Index>())
{
    index_->books = books;
    index_->build();
}

ListCheck::~ListCheck() = default;

CheckResult ListCheck::Run(const ListEntries &list, const DecisionBook &decisions,
                           const std::vector<int> &only, int threads) const
{
    const CheckWeights weights(*index_, list);
    struct Work {
        const ListEntry *entry;
        const std::vector<int> *words;
    };
    std::vector<Work> work;
    const QSet<int> wanted(only.begin(), only.end());
    size_t e = 0;
    for (const auto &[number, entry] : list) {
        if (only.empty() || wanted.contains(number))
            work.push_back(Work{&entry, &weights.entryWords[e]});
        ++e;
    }
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount());
    threads = std::clamp(threads, 1, std::max(1, int(work.size())));

    // Each thread takes every n-th entry, so long and short entries spread evenly.
    std::vector<std::vector<Candidate>> found(static_cast<size_t>(threads));
    auto matchShare = [&](int share) {
        EntryMatcher matcher(*index_, weights);
        for (size_t w = size_t(share); w < work.size(); w += size_t(threads)) {
            std::vector<Candidate> candidates = matcher.Match(*work[w].entry, *work[w].words);
            std::move(candidates.begin(), candidates.end(), std::back_inserter(found[size_t(share)]));
        }
    };
    std::vector<std::thread> running;
    for (int t = 1; t < threads; ++t)
        running.emplace_back(matchShare, t);
    matchShare(0);
    for (std::thread &thread : running)
        thread.join();

    CheckResult result;
    result.recordsChecked = int(index_->books.size());
    result.entriesChecked = int(work.size());
    for (std::vector<Candidate> &share : found)
        std::move(share.begin(), share.end(), std::back_inserter(result.candidates));
    for (Candidate &candidate : result.candidates) {
        candidate.entryChecksum = EntryTextChecksum(candidate.entryText);
        candidate.decision = decisions.Find(candidate.entryNumber, candidate.entryChecksum, candidate.key);
    }
    std::sort(result.candidates.begin(), result.candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.entryNumber != b.entryNumber ? a.entryNumber < b.entryNumber : a.key < b.key;
    });
    return result;
}
