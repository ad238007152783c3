#include "MarcRecord.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Tags are three characters nearly always: compared as raw UTF-16 rather than through
// QString's general comparison, since mapping one record looks up some fifty of them.
bool tagIs(const QString &tag, const QString &wanted)
{
    return tag.size() == wanted.size() &&
           std::memcmp(tag.constData(), wanted.constData(), size_t(tag.size()) * sizeof(QChar)) == 0;
}

} // namespace

QString SharedShortText(QByteArrayView bytes)
{
    static thread_local std::array<QString, 1000 + 96 * 96> made;
    if (bytes.size() == 3 &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        QString &text = made[size_t((bytes[0] - '0') * 100 + (bytes[1] - '0') * 10 + (bytes[2] - '0'))];
        if (text.isNull())
            text = QString::fromLatin1(bytes);
        return text;
    }
    const auto printable = [](char c) { return c >= 0x20 && c < 0x7F; };
    if (bytes.size() == 2 && printable(bytes[0]) && printable(bytes[1])) {
        QString &text = made[size_t(1000 + (bytes[0] - 0x20) * 96 + (bytes[1] - 0x20))];
        if (text.isNull())
            text = QString::fromLatin1(bytes);
        return text;
    }
    return QString::fromLatin1(bytes);
}

QString MarcField::Subfield(QChar code) const
{
    for (const MarcSubfield &subfield : subfields)
        if (subfield.code == code)
            return subfield.value;
    return {};
}

QStringList MarcField::Subfields(QChar code) const
{
    QStringList values;
    for (const MarcSubfield &subfield : subfields)
        if (subfield.code == code)
            values.append(subfield.value);
    return values;
}

const MarcField *MarcRecord::Field(const QString &tag) const
{
    for (const MarcField &field : fields)
        if (tagIs(field.tag, tag))
            return &field;
    return nullptr;
}

std::vector<const MarcField *> MarcRecord::Fields(const QString &tag) const
{
    std::vector<const MarcField *> found;
    for (const MarcField &field : fields)
        if (tagIs(field.tag, tag))
            found.push_back(&field);
    return found;
}

QString MarcRecord::Value(const QString &tag, QChar code) const
{
    for (const MarcField &field : fields)
        if (tagIs(field.tag, tag))
            if (const QString value = field.Subfield(code); !value.isEmpty())
                return value;
    return {};
}

std::vector<MarcField> EmbeddedFields(const MarcField &link)
{
    std::vector<MarcField> embedded;
    for (const MarcSubfield &subfield : link.subfields) {
        if (subfield.code == u'1') {
            MarcField field;
            field.tag = subfield.value.left(3);
            // Control fields (00X) carry their data straight after the tag, others two
            // indicators first.
            field.control = field.tag.startsWith(QLatin1String("00"));
            if (field.control)
                field.data = subfield.value.mid(3);
            else
                field.indicators = subfield.value.mid(3, 2).leftJustified(2, u' ');
            embedded.push_back(field);
        } else if (!embedded.empty() && !embedded.back().control) {
            embedded.back().subfields.push_back(subfield);
        }
    }
    return embedded;
}
