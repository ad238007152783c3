#include "LiteratureList.h"

#include "catalogue/description/BibliographicDescription.h"
#include "platform/data/snapshot/TextOrder.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

enum Column { Bbk = 1, Title = 3 };

struct Entry {
    QByteArray group;   // UTF-8, as TextOrder compares
    QByteArray heading; // heading or title
    QByteArray title;
    qint64 key;
    QString text;
};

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

QString BbkFirstLevel(const QString &bbk)
{
    static const QRegularExpression level(QStringLiteral("^\\s*(\\d+|\\p{L}\\d?)"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return level.match(TextOrder::Composed(bbk)).captured(1);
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
        if (options.groupByBbk)
            entry.group = BbkFirstLevel(book.fields[Bbk]).toUtf8();
        entry.heading = SortHeading(description, book.fields).toUtf8();
        entry.title = TextOrder::Composed(book.fields[Title]).toUtf8();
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
                group.heading = entries[i].group.isEmpty()
                                    ? UnclassifiedGroupHeading()
                                    : QStringLiteral("ББК ") + QString::fromUtf8(entries[i].group);
            list.groups.push_back(group);
        }
        list.groups.back().entries.append(entries[i].text);
    }
    return list;
}
