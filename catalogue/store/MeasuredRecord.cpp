#include "MeasuredRecord.h"

#include <QStringEncoder>

MeasuredRecord::MeasuredRecord(const RecordTexts &texts)
{
    // Stateless: a broken surrogate at the end of one value is not carried into the next.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    qsizetype most = 0;
    for (const QString &text : texts)
        most += utf8.requiredSpace(text.size());
    bytes_.resize(most);
    char *const begin = bytes_.data();
    char *end = begin;
    for (size_t i = 0; i < texts.size(); ++i) {
        starts_[i] = quint32(end - begin);
        end = utf8.appendToBuffer(end, texts[i]);
    }
    starts_[texts.size()] = quint32(end - begin);
    bytes_.truncate(end - begin);
    // A record is kept among a hundred thousand: it holds no more than its bytes.
    bytes_.squeeze();
}

QByteArray MeasuredRecord::value(size_t index) const
{
    const quint32 start = starts_[index], end = starts_[index + 1];
    // An empty value stays a null array, which the writers store as no value.
    return end == start ? QByteArray() : QByteArray::fromRawData(bytes_.constData() + start, end - start);
}

BookValuesUtf8 MeasuredRecord::Book() const
{
    BookValuesUtf8 book;
    for (size_t c = 0; c < book.size(); ++c)
        book[c] = value(c);
    return book;
}

FullerValuesUtf8 MeasuredRecord::Fuller() const
{
    FullerValuesUtf8 fuller;
    for (size_t c = 0; c < fuller.size(); ++c)
        fuller[c] = value(std::tuple_size_v<BookValuesUtf8> + c);
    return fuller;
}

QString MeasuredRecord::BookValue(int column) const
{
    return QString::fromUtf8(value(size_t(column)));
}

QString MeasuredRecord::FullerValue(QString FullerRecord::*member) const
{
    for (size_t c = 0; c < kFullerColumns.size(); ++c)
        if (kFullerColumns[c].member == member)
            return QString::fromUtf8(value(std::tuple_size_v<BookValuesUtf8> + c));
    return {};
}
