#include "MeasuredRecord.h"

MeasuredRecord::MeasuredRecord(const BookValuesUtf8 &book, const FullerValuesUtf8 &fuller)
{
    qsizetype size = 0;
    for (const QByteArray &value : book)
        size += value.size();
    for (const QByteArray &value : fuller)
        size += value.size();
    bytes_.reserve(size);
    size_t index = 0;
    const auto append = [&](const QByteArray &value) {
        starts_[index++] = quint32(bytes_.size());
        bytes_.append(value);
    };
    for (const QByteArray &value : book)
        append(value);
    for (const QByteArray &value : fuller)
        append(value);
    starts_[index] = quint32(bytes_.size());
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
