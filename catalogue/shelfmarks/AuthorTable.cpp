/*
 * Turns the text of an author table into entries sorted by a normalised key and finds the entry a
 * name falls under. ReadAuthorTable loads the bytes, ParseAuthorTable checks them line by line,
 * and the constructor does the sorting that the binary search in EntryFor depends on. Headings and
 * entries meet only in the form AuthorTableKey gives, so a caller passes a name through it before
 * the lookup. The first fault in the text throws, so no partly read table comes back.
 */
#include "AuthorTable.h"

#include "platform/failure/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

AuthorTable::AuthorTable(std::vector<AuthorTableEntry> entries) : entries_(std::move(entries))
{
    // Keys compare by character code, as in EntryFor; with ё folded into е the Russian letters а
    // to я follow the alphabet in that order.
    std::sort(entries_.begin(), entries_.end(),
              [](const AuthorTableEntry &a, const AuthorTableEntry &b) { return a.key < b.key; });
}

const AuthorTableEntry *AuthorTable::EntryFor(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    // Finds the first entry greater than the key, so the one before it is the last at or below.
    // With "пуш" 90 and "пушк" 91, "пушкин" gives 91 and "пушин" gives 90.
    auto after = std::upper_bound(entries_.begin(), entries_.end(), key,
                                  [](const QString &k, const AuthorTableEntry &e) { return k < e.key; });
    if (after == entries_.begin())
        return nullptr;
    const AuthorTableEntry &entry = *(after - 1);
    // The neighbour below may belong to an earlier letter, whose number would be wrong for this
    // one.
    return entry.key.front() == key.front() ? &entry : nullptr;
}

QString AuthorTableKey(const QString &name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar ch : name) {
        if (!ch.isLetter())
            continue;
        const QChar lower = ch.toLower();
        // Folding comes after lowering, so Ё and Й are covered too: "Ёлкин-Йод" becomes
        // "елкиниод".
        key.append(lower == u'ё' ? QChar(u'е') : lower == u'й' ? QChar(u'и') : lower);
    }
    return key;
}

namespace {

[[noreturn]] void refuse(const QString &fileName, int line, const QString &reason)
{
    throw Exception(QStringLiteral("Таблица авторских знаков %1, строка %2: %3. Исправьте строку и "
                                   "загрузите таблицу снова.")
                        .arg(fileName)
                        .arg(line)
                        .arg(reason));
}

} // namespace

AuthorTable ParseAuthorTable(const QByteArray &text, const QString &fileName)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError())
        throw Exception(QStringLiteral("Таблица авторских знаков %1 не в кодировке UTF-8: сохраните её "
                                       "в UTF-8 и загрузите снова.")
                            .arg(fileName));
    std::vector<AuthorTableEntry> entries;
    // Lines count from 1, so the 0 that value() gives for an absent key means the beginning is
    // new.
    QHash<QString, int> lineOfKey;
    const QStringList lines = decoded.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        QString line = lines[i];
        // The comment goes before the split, so a line holding nothing else has no fields and is
        // skipped.
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        const QStringList fields = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        if (fields.size() != 2)
            refuse(fileName, number,
                   QStringLiteral("ожидалось начало имени и номер через пробел, например «Пушк 91»"));
        AuthorTableEntry entry;
        entry.beginning = fields[0];
        entry.key = AuthorTableKey(entry.beginning);
        // The key drops whatever is not a letter, so the lengths agree only for letters and
        // hyphens: "Аль-Ф" has 5 - 1 = 4 and passes, "Пушк1" has 5 against 4 and is refused.
        if (entry.key.isEmpty() || entry.key.size() != fields[0].size() - fields[0].count(u'-'))
            refuse(fileName, number, QStringLiteral("«%1» — не начало имени (только буквы)").arg(fields[0]));
        bool ok = false;
        entry.number = fields[1].toInt(&ok);
        // toInt accepts a leading plus, hence the separate test for it.
        if (!ok || entry.number < 1 || entry.number > 9999 || fields[1].front() == u'+')
            refuse(fileName, number, QStringLiteral("«%1» — не номер от 1 до 9999").arg(fields[1]));
        // Duplicates are found by key, so "Ёл" and "ел" clash although they are written
        // differently.
        if (const int earlier = lineOfKey.value(entry.key); earlier != 0)
            refuse(fileName, number,
                   QStringLiteral("начало «%1» уже есть в строке %2").arg(entry.beginning).arg(earlier));
        lineOfKey.insert(entry.key, number);
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        throw Exception(QStringLiteral("В таблице авторских знаков %1 нет ни одной строки вида «Пушк 91».")
                            .arg(fileName));
    return AuthorTable(std::move(entries));
}

AuthorTable ReadAuthorTable(const QString &path)
{
    // A pipe or a device named there would hang the read or never end it: regular files only.
    if (!QFileInfo(path).isFile())
        throw Exception(
            QStringLiteral("Таблица авторских знаков %1 не найдена или это не обычный файл: проверьте "
                           "путь в параметре author-table раздела [labels] файла tomariy.conf.")
                .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Не удалось прочитать таблицу авторских знаков %1: %2. Проверьте "
                                       "путь в параметре author-table раздела [labels] файла tomariy.conf.")
                            .arg(path, file.errorString()));
    return ParseAuthorTable(file.readAll(), path);
}
