/*
 * Builds a list and a catalogue whose correct pairs are known in advance. Texts are picked from
 * the word tables by remainders of an index, with nothing random, so each run gets the same set.
 * MakeInventedSet first writes the entries, then appends books in three groups under one running
 * Key: records of listed works, near misses and ordinary fund books. titleOf, hasAuthor and
 * surnameOf serve entry and record alike, so one index describes the same work on both sides, and
 * the two differ where entryText and trueRecord word it differently.
 */
#include "InventedList.h"

namespace {

// The functions below index these tables with remainders written as plain numbers: 20 adjectives,
// 15 nouns, 12 owners, 20 surnames, 6 initials, and 4 each of publishers, cities and courts. A
// table made shorter without changing its divisor would be read past its end, and words added to
// it would not be picked.
const QStringList kAdjectives = {
    QStringLiteral("Светлый"),  QStringLiteral("Тихий"),    QStringLiteral("Далёкий"),
    QStringLiteral("Зелёный"),  QStringLiteral("Старый"),   QStringLiteral("Северный"),
    QStringLiteral("Весёлый"),  QStringLiteral("Звёздный"), QStringLiteral("Летний"),
    QStringLiteral("Золотой"),  QStringLiteral("Синий"),    QStringLiteral("Тайный"),
    QStringLiteral("Лесной"),   QStringLiteral("Горный"),   QStringLiteral("Ясный"),
    QStringLiteral("Вечерний"), QStringLiteral("Утренний"), QStringLiteral("Морской"),
    QStringLiteral("Степной"),  QStringLiteral("Речной")};
const QStringList kNouns = {QStringLiteral("путь"),     QStringLiteral("сад"),     QStringLiteral("берег"),
                            QStringLiteral("дом"),      QStringLiteral("маяк"),    QStringLiteral("остров"),
                            QStringLiteral("город"),    QStringLiteral("парус"),   QStringLiteral("ветер"),
                            QStringLiteral("мост"),     QStringLiteral("колокол"), QStringLiteral("фонарь"),
                            QStringLiteral("праздник"), QStringLiteral("огонь"),   QStringLiteral("край")};
const QStringList kOwners = {
    QStringLiteral("детства"),  QStringLiteral("странника"),  QStringLiteral("мастера"),
    QStringLiteral("капитана"), QStringLiteral("пчеловода"),  QStringLiteral("садовника"),
    QStringLiteral("рыбака"),   QStringLiteral("звездочёта"), QStringLiteral("музыканта"),
    QStringLiteral("кузнеца"),  QStringLiteral("пекаря"),     QStringLiteral("гончара")};
const QStringList kSurnames = {
    QStringLiteral("Ёлкин"),    QStringLiteral("Берёзкин"), QStringLiteral("Соловьёв"),
    QStringLiteral("Орлов"),    QStringLiteral("Журавлёв"), QStringLiteral("Синицын"),
    QStringLiteral("Воробьёв"), QStringLiteral("Снегирёв"), QStringLiteral("Клёнов"),
    QStringLiteral("Дубов"),    QStringLiteral("Рябинин"),  QStringLiteral("Липатов"),
    QStringLiteral("Осинин"),   QStringLiteral("Кедров"),   QStringLiteral("Ольхов"),
    QStringLiteral("Ясенев"),   QStringLiteral("Вязов"),    QStringLiteral("Тополев"),
    QStringLiteral("Каштанов"), QStringLiteral("Черёмухин")};
const QStringList kInitials = {QStringLiteral("А. В."), QStringLiteral("Б. Г."), QStringLiteral("Е. Д."),
                               QStringLiteral("И. П."), QStringLiteral("М. С."), QStringLiteral("Н. Т.")};
const QStringList kPublishers = {QStringLiteral("Рассвет"), QStringLiteral("Парус"), QStringLiteral("Луч"),
                                 QStringLiteral("Вершина")};
const QStringList kCities = {QStringLiteral("Москва"), QStringLiteral("Тверь"), QStringLiteral("Казань"),
                             QStringLiteral("Самара")};
const QStringList kCourts = {QStringLiteral("Ленинского"), QStringLiteral("Кировского"),
                             QStringLiteral("Советского"), QStringLiteral("Центрального")};
// The words of the other books of the fund, none of them in an entry.
const QStringList kFundWords = {
    QStringLiteral("Основы"),     QStringLiteral("химии"),       QStringLiteral("Учебник"),
    QStringLiteral("математики"), QStringLiteral("География"),   QStringLiteral("Сборник"),
    QStringLiteral("задач"),      QStringLiteral("Рассказы"),    QStringLiteral("Стихи"),
    QStringLiteral("Азбука"),     QStringLiteral("История"),     QStringLiteral("России"),
    QStringLiteral("Биология"),   QStringLiteral("Литература"),  QStringLiteral("Русский"),
    QStringLiteral("язык"),       QStringLiteral("Физика"),      QStringLiteral("Атлас"),
    QStringLiteral("мира"),       QStringLiteral("Хрестоматия"), QStringLiteral("Окружающий"),
    QStringLiteral("Геометрия"),  QStringLiteral("Тетрадь"),     QStringLiteral("Словарь"),
    QStringLiteral("Музыка"),     QStringLiteral("Природа"),     QStringLiteral("Животные"),
    QStringLiteral("Планеты"),    QStringLiteral("Алгебра"),     QStringLiteral("Сказки")};
// None of these surnames is in kSurnames, so a fund author cannot share a surname with an entry's
// author. The initials come from one table for both.
const QStringList kFundSurnames = {
    QStringLiteral("Алексеев"),  QStringLiteral("Борисов"),  QStringLiteral("Васильев"),
    QStringLiteral("Григорьев"), QStringLiteral("Дмитриев"), QStringLiteral("Егоров"),
    QStringLiteral("Жуков"),     QStringLiteral("Зайцев"),   QStringLiteral("Ильин"),
    QStringLiteral("Козлов"),    QStringLiteral("Лебедев"),  QStringLiteral("Морозов"),
    QStringLiteral("Новиков"),   QStringLiteral("Павлов"),   QStringLiteral("Романов"),
    QStringLiteral("Семёнов")};

// The long ending of the titles cut in Main (past its 50 characters).
const QString kLongTail = QStringLiteral("и другие повести о дальних странствиях по северным морям");
const QString kSubtitle = QStringLiteral("повесть для среднего школьного возраста");

// The entries whose title is long, for the record cut in Main.
bool hasLongTitle(int i)
{
    // True for 4, 9, 14, 19 and 24, the indexes that trueRecord sends to its case 4, so the two
    // conditions have to change together.
    return i < 25 && i % 5 == 4;
}

QString titleOf(int i)
{
    // Adjectives and nouns repeat as a pair only after 60 steps, so the first two words alone tell
    // the 60 entries apart. For i = 1 the indexes are 1, 7 and 5: «Тихий парус садовника».
    QString title = kAdjectives[i % 20] + u' ' + kNouns[(i * 7) % 15] + u' ' + kOwners[(i * 5) % 12];
    if (hasLongTitle(i))
        title += u' ' + kLongTail;
    return title;
}

bool hasAuthor(int i)
{
    // Entries with index 2, 5, 8 and so on name no author; trueRecord then gives the book a fund
    // author, which the entry cannot confirm.
    return i % 3 != 2;
}

QString surnameOf(int i)
{
    return kSurnames[i % 20];
}

QString entryText(int i)
{
    QString title = titleOf(i);
    // These are the indexes of case 3 in trueRecord, which leaves the record's title without the
    // subtitle.
    if (i < 25 && i % 5 == 3)
        title += QStringLiteral(": ") + kSubtitle;
    QString text = QStringLiteral("«%1»").arg(title);
    if (hasAuthor(i))
        text += i % 2 ? QStringLiteral(" (автор — %1 %2)").arg(kInitials[i % 6], surnameOf(i))
                      : QStringLiteral(" (автор %1 %2)").arg(surnameOf(i), kInitials[i % 6]);
    // Each arg call fills the lowest placeholders left, so the calls must follow the order %1 to
    // %8. The day runs from 10 to 27 and needs no padding, while the month is padded to two
    // digits: i = 13 gives 23.02.2011.
    text +=
        QStringLiteral(", издательство «%1», г. %2, %3 г. (решение %4 районного суда г. %5 от %6.%7.20%8);")
            .arg(kPublishers[i % 4], kCities[i % 4])
            .arg(1995 + i % 25)
            .arg(kCourts[(i / 4) % 4], kCities[(i / 3) % 4])
            .arg(10 + i % 18)
            .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
            .arg(10 + i % 12);
    return text;
}

// Main's title column holds 50 characters; the tool cuts a longer title at a word.
QString cutAtWord(const QString &title)
{
    // Expects a title longer than 50 characters, since a shorter one would lose its last word too.
    // For i = 4 the first 50 characters end in the space after «дальних», so 49 are left.
    QString cut = title.left(50);
    return cut.left(cut.lastIndexOf(u' '));
}

QString fundTitle(int n)
{
    // Gives two to four words, by n % 3. For n = 1 the indexes are 1, 18 and 29: «химии мира
    // сказки». The result depends only on n % 30, so titles come round again under other Keys.
    QString title = kFundWords[n % 30];
    for (int w = 1; w <= 1 + n % 3; ++w)
        title += u' ' + kFundWords[(n * 7 + w * 11) % 30].toLower();
    return title;
}

QString fundAuthor(int n)
{
    return kFundSurnames[n % 16] + u' ' + kInitials[n % 6];
}

// The entry's work as the catalogue writes it, one way of writing it differently each.
CheckedBook trueRecord(int i, qint64 key)
{
    CheckedBook book;
    book.key = key;
    // The name order is the reverse of entryText's: for i = 1 the entry has «Б. Г. Берёзкин» and
    // the record «Берёзкин Б.Г.», with the space between the initials removed as well.
    book.author = hasAuthor(i) ? (i % 2 ? surnameOf(i) + u' ' + QString(kInitials[i % 6]).remove(u' ')
                                        : kInitials[i % 6] + u' ' + surnameOf(i))
                               : fundAuthor(i);
    book.title = titleOf(i);
    switch (i % 5) {
    case 0: // е for ё, and the title in capitals
        book.title = book.title.replace(u'ё', u'е').toUpper();
        book.author = book.author.replace(u'ё', u'е');
        break;
    case 1: // the title quoted as a hand types it
        book.title = u'"' + book.title + QStringLiteral("\" — ");
        break;
    case 2: // „…“ quotes and a dash for a space
        // replace changes book.title in place before it is quoted: i = 2 becomes „Далёкий - край -
        // пекаря“.
        book.title =
            QStringLiteral("„%1“").arg(book.title.replace(QStringLiteral(" "), QStringLiteral(" - ")));
        break;
    case 3: // the subtitle is only in the entry
        break;
    case 4: // cut in Main, whole in the fuller record
        // The whole title has to be stored before the cut one overwrites it.
        book.fullTitle = book.title;
        book.title = cutAtWord(book.title);
        break;
    }
    book.responsibility = QStringLiteral("рис. %1").arg(fundAuthor(i + 3));
    // Two numbers are set aside for each Key, so copies of different books cannot collide: Key 7
    // has 1014 and 1015.
    book.inventories = {1000 + 2 * key, 1001 + 2 * key};
    return book;
}

CheckedBook fundRecord(int n, qint64 key)
{
    CheckedBook book;
    book.key = key;
    book.author = fundAuthor(n);
    book.title = fundTitle(n);
    // One book in four gets a copy; the others keep an empty list of inventories.
    if (n % 4 == 0)
        book.inventories = {1000 + 2 * key};
    return book;
}

// Near misses: a book sharing words with entry j, but not its work.
CheckedBook nearMiss(int n, qint64 key)
{
    // 13 shares no factor with 60, so the first 60 values of n reach 60 different entries,
    // including those without a record of their own.
    const int j = (n * 13) % 60;
    CheckedBook book = fundRecord(n, key);
    // The 100 calls fall into four groups of 25, each replacing only the author or only the title
    // of an ordinary fund record.
    switch (n / 25) {
    case 0: // the same author, another title
        book.author = surnameOf(j) + u' ' + kInitials[j % 6];
        break;
    case 1: // one word of the title
        book.title = kAdjectives[j % 20] + u' ' + fundTitle(n).toLower();
        break;
    case 2: // two words of the title, the third another
        // The + 1 picks the next owner, so the third word is never the entry's. For n = 50, j is
        // also 50, and «Синий остров пекаря» becomes «Синий остров гончара».
        book.title = kAdjectives[j % 20] + u' ' + kNouns[(j * 7) % 15] + u' ' + kOwners[(j * 5 + 1) % 12];
        break;
    default: // a title of one word the entries carry: a noun, a publisher, a city
        // n is 75 to 99 here: 75 gives «путь», 76 «Рассвет» and 77 «Тверь».
        book.title = n % 3 == 0 ? kNouns[n % 15] : n % 3 == 1 ? kPublishers[n % 4] : kCities[n % 4];
        break;
    }
    return book;
}

} // namespace

QString PairName(int entryNumber, qint64 key)
{
    return QStringLiteral("%1/%2").arg(entryNumber).arg(key);
}

InventedSet MakeInventedSet()
{
    InventedSet set;
    for (int i = 0; i < 60; ++i) {
        // Runs from 101 to 278. The same formula is repeated for trueMatches below, and the two
        // must stay equal.
        const int number = 101 + i * 3; // numbered as a list is, with gaps
        set.entries.emplace(number,
                            ListEntry{number, entryText(i), QStringLiteral("%1.05.2015").arg(10 + i % 18)});
    }
    // Keys run on through the three loops: 1 to 25, 26 to 125 and 126 to 500. Only the first loop
    // adds to trueMatches, so later Keys, and entries from 176 on, have no true match.
    qint64 key = 1;
    for (int i = 0; i < 25; ++i) {
        set.books.push_back(trueRecord(i, key));
        set.trueMatches.insert(PairName(101 + i * 3, key));
        ++key;
    }
    for (int n = 0; n < 100; ++n)
        set.books.push_back(nearMiss(n, key++));
    for (int n = 0; n < 375; ++n)
        set.books.push_back(fundRecord(n + 100, key++));
    return set;
}
