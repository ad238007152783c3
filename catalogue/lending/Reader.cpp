#include "Reader.h"

#include <QStringList>

QString CategoryName(ReaderCategory category)
{
    switch (category) {
    case ReaderCategory::Pupil:
        return QStringLiteral("учащийся");
    case ReaderCategory::Teacher:
        return QStringLiteral("учитель");
    case ReaderCategory::Staff:
        return QStringLiteral("сотрудник");
    case ReaderCategory::Other:
        break;
    }
    return QStringLiteral("другой");
}

std::optional<ReaderCategory> CategoryFromName(const QString &name)
{
    const QString wanted = name.trimmed().toLower();
    for (const ReaderCategory category : kReaderCategories)
        if (CategoryName(category) == wanted)
            return category;
    return std::nullopt;
}

QString FullName(const Reader &reader)
{
    QStringList parts{reader.surname.trimmed(), reader.name.trimmed(), reader.patronymic.trimmed()};
    parts.removeAll(QString());
    return parts.join(u' ');
}

QString ShortName(const Reader &reader)
{
    QString text = reader.surname.trimmed();
    for (const QString &part : {reader.name.trimmed(), reader.patronymic.trimmed()})
        if (!part.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + part.left(1) + u'.';
    return text;
}
