#include "LiteratureList.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/description/BbkSections.h"
#include "catalogue/description/BibliographicDescription.h"
#include "platform/data/snapshot/TextOrder.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

struct Entry {
    QString firstLevel; // of the ББК index
    QByteArray group;   // its order key, UTF-8 as TextOrder compares
    QByteArray heading; // heading or title
    QByteArray title;
    qint64 key;
    QString text;
};

// A text as the list orders it: every run of digits padded to one width, so that the program's
// alphabetical order puts the numbers in their numeric order ("Вып. 9" before "Вып. 28", ББК 5
// before ББК 26).
QByteArray orderKey(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QString key;
    qsizetype done = 0;
    for (auto it = digits.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        key += text.mid(done, m.capturedStart() - done) + m.captured().rightJustified(12, u'0');
        done = m.capturedEnd();
    }
    return (key + text.mid(done)).toUtf8();
}

// "84. Художественная литература"; an index the table of sections does not name, "ББК 84".
QString groupHeading(const QString &firstLevel)
{
    if (firstLevel.isEmpty())
        return UnclassifiedGroupHeading();
    const QString name = BbkSectionName(firstLevel);
    return name.isEmpty() ? QStringLiteral("ББК ") + firstLevel : firstLevel + QStringLiteral(". ") + name;
}

bool entryBefore(const Entry &a, const Entry &b)
{
    // The unclassified group (an empty first level) goes after every index.
    if (a.group.isEmpty() != b.group.isEmpty())
        return b.group.isEmpty();
    if (const int byGroup = TextOrder::Compare(a.group, b.group); byGroup != 0)
        return byGroup < 0;
    if (const int byHeading = TextOrder::Compare(a.heading, b.heading); byHeading != 0)
        return byHeading < 0;
    if (const int byTitle = TextOrder::Compare(a.title, b.title); byTitle != 0)
        return byTitle < 0;
    return a.key < b.key;
}

} // namespace

int LiteratureList::Count() const
{
    int count = 0;
    for (const ListGroup &group : groups)
        count += int(group.entries.size());
    return count;
}

QString UnclassifiedGroupHeading()
{
    return QStringLiteral("Без индекса ББК");
}

LiteratureList BuildLiteratureList(const std::vector<CatalogueBook> &books, const ListOptions &options)
{
    std::vector<Entry> entries;
    entries.reserve(books.size());
    for (const CatalogueBook &book : books) {
        const BibliographicDescription description = DescribeBook(book.fields, book.fuller);
        Entry entry;
        if (options.groupByBbk) {
            entry.firstLevel = BbkFirstLevel(BookValue(book.fields, BookField::Bbk));
            entry.group = orderKey(entry.firstLevel);
        }
        entry.heading = orderKey(SortHeading(description, book.fields));
        entry.title = orderKey(TextOrder::Composed(BookValue(book.fields, BookField::Title)));
        entry.key = book.key;
        entry.text = description.Text();
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), entryBefore);

    LiteratureList list;
    list.title = TextOrder::Composed(options.title).simplified();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (list.groups.empty() || (options.groupByBbk && entries[i].group != entries[i - 1].group)) {
            ListGroup group;
            if (options.groupByBbk)
                group.heading = groupHeading(entries[i].firstLevel);
            list.groups.push_back(group);
        }
        list.groups.back().entries.append(entries[i].text);
    }
    return list;
}
