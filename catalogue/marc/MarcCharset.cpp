#include "MarcCharset.h"

#include <algorithm>

namespace {

bool isUtf8WithLetters(QByteArrayView bytes)
{
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) & 0x80; });
    return beyondAscii && bytes.isValidUtf8();
}

// Windows-1251 puts every Russian letter in 0xC0-0xFF, so words are runs of such bytes. In
// MARC-8 that range holds combining marks, each before its letter: four in a row never occur.
bool looksLikeWindows1251(QByteArrayView bytes)
{
    int run = 0;
    for (char c : bytes) {
        run = uchar(c) >= 0xC0 ? run + 1 : 0;
        if (run >= 4)
            return true;
    }
    return false;
}

QString codedData(const MarcRecord &record)
{
    return record.Value(QStringLiteral("100"), u'a');
}

bool russianAgency(const MarcRecord &record)
{
    for (const MarcField *field : record.Fields(QStringLiteral("801")))
        if (field->Subfield(u'a').trimmed().compare(QLatin1String("RU"), Qt::CaseInsensitive) == 0)
            return true;
    const MarcField *id = record.Field(QStringLiteral("001"));
    return id && id->data.startsWith(QLatin1String("RU\\"));
}

// The sets named in 100$a/26-29 (G0 and G1, two digits each).
QStringList declaredSets(const MarcRecord &record)
{
    const QString coded = codedData(record);
    if (coded.size() < 30)
        return {};
    return {coded.mid(26, 2), coded.mid(28, 2)};
}

QString unimarcCharset(const MarcRecord &record, MarcFlavour flavour)
{
    const QStringList sets = declaredSets(record);
    if (sets.contains(QLatin1String("50")))
        return QStringLiteral("utf-8");
    if (sets.contains(QLatin1String("89")))
        return QStringLiteral("cp1251");
    if (sets.contains(QLatin1String("79")))
        return QStringLiteral("cp866");
    if (sets.contains(QLatin1String("99")))
        return QStringLiteral("koi8-r");
    // Set 02 is ISO 5427 Cyrillic, which Russian systems have long written as Windows-1251.
    if (flavour == MarcFlavour::Rusmarc || sets.contains(QLatin1String("02")))
        return QStringLiteral("cp1251");
    if (sets.contains(QLatin1String("03")))
        return QStringLiteral("iso5426");
    return QStringLiteral("iso-8859-1");
}

} // namespace

std::optional<MarcFlavour> FlavourNamed(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("rusmarc"))
        return MarcFlavour::Rusmarc;
    if (lower == QLatin1String("unimarc"))
        return MarcFlavour::Unimarc;
    if (lower == QLatin1String("marc21"))
        return MarcFlavour::Marc21;
    return std::nullopt;
}

QString FlavourName(MarcFlavour flavour)
{
    switch (flavour) {
    case MarcFlavour::Rusmarc:
        return QStringLiteral("RUSMARC");
    case MarcFlavour::Unimarc:
        return QStringLiteral("UNIMARC");
    case MarcFlavour::Marc21:
        break;
    }
    return QStringLiteral("MARC 21");
}

MarcFlavour DetectFlavour(const MarcRecord &record)
{
    const bool has245 = record.Field(QStringLiteral("245"));
    const bool has200 = record.Field(QStringLiteral("200"));
    const QString coded = codedData(record);
    // UNIMARC's 100$a starts with the date the record was entered, eight digits.
    const bool unimarcCoded = coded.size() >= 30 && coded.left(8).toInt() > 0;
    if (has245 && !has200 && !unimarcCoded)
        return MarcFlavour::Marc21;
    if (!has200 && !unimarcCoded)
        return MarcFlavour::Marc21;
    const QStringList sets = declaredSets(record);
    const bool russianSet = sets.contains(QLatin1String("79")) || sets.contains(QLatin1String("89")) ||
                            sets.contains(QLatin1String("99"));
    if (russianSet || russianAgency(record) ||
        record.Value(QStringLiteral("101"), u'a') == QLatin1String("rus"))
        return MarcFlavour::Rusmarc;
    return MarcFlavour::Unimarc;
}

QString DetectCharset(QByteArrayView recordBytes, const MarcRecord &record, MarcFlavour flavour)
{
    if (isUtf8WithLetters(recordBytes))
        return QStringLiteral("utf-8");
    if (flavour != MarcFlavour::Marc21)
        return unimarcCharset(record, flavour);
    if (record.leader.size() > 9 && record.leader[9] == u'a')
        return QStringLiteral("utf-8");
    return looksLikeWindows1251(recordBytes) ? QStringLiteral("cp1251") : QStringLiteral("marc8");
}
