#include "MeasuredRecord.h"

#include <QStringEncoder>
#include <cstring>

MeasuredRecord::MeasuredRecord(const RecordTexts &texts, const RecordKeys &keys)
{
    // Stateless: a broken surrogate at the end of one value is not carried into the next.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    qsizetype most = 0;
    for (const QString &key : keys)
        most += key.size() * qsizetype(sizeof(char16_t));
    for (const QString &text : texts)
        most += utf8.requiredSpace(text.size());
    // Written first where there is room for the most it can take, then copied into a buffer of
    // its own just as large as it is: a record is kept among a hundred thousand.
    thread_local QByteArray scratch;
    if (scratch.size() < most)
        scratch.resize(most);
    char *const begin = scratch.data();
    char *end = begin;
    size_t index = 0;
    // The keys come first, where the buffer's data is aligned for their UTF-16.
    for (const QString &key : keys) {
        starts_[index++] = quint32(end - begin);
        std::memcpy(end, key.constData(), size_t(key.size()) * sizeof(char16_t));
        end += key.size() * qsizetype(sizeof(char16_t));
    }
    for (const QString &text : texts) {
        starts_[index++] = quint32(end - begin);
        end = utf8.appendToBuffer(end, text);
    }
    starts_[index] = quint32(end - begin);
    bytes_ = QByteArray(begin, end - begin);
}

QString MeasuredRecord::Key(size_t index) const
{
    const quint32 start = starts_[index], end = starts_[index + 1];
    if (end == start)
        return {};
    return QString::fromRawData(reinterpret_cast<const QChar *>(bytes_.constData() + start),
                                qsizetype(end - start) / qsizetype(sizeof(char16_t)));
}

QByteArray MeasuredRecord::value(size_t index) const
{
    const quint32 start = starts_[kKeys + index], end = starts_[kKeys + index + 1];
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
