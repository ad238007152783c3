/*
 * Splits decoded text into records one character at a time, and finds and reads columns by header
 * name. Each Next call continues from the position and line count the last one left, so records
 * come in order, once.
 */
#include "CsvReader.h"

#include "catalogue/Messages.h"
#include "platform/failure/Exception.h"

CsvReader::CsvReader(QString text, QChar separator) : text_(std::move(text)), separator_(separator)
{
    if (text_.startsWith(QChar(0xFEFF)))
        text_.remove(0, 1);
}

QChar CsvReader::GuessSeparator(const QString &text)
{
    // With no line break indexOf gives -1, and left(-1) returns the whole text; a tie goes to the
    // comma.
    const QString firstLine = text.left(text.indexOf(u'\n'));
    return firstLine.count(u';') > firstLine.count(u',') ? u';' : u',';
}

bool CsvReader::Next(QStringList &fields)
{
    fields.clear();
    // A line break at the very end starts no further record, but a blank line gives a record of
    // one empty field.
    if (pos_ >= text_.size())
        return false;
    recordLine_ = line_;
    QString field;
    bool quoted = false;
    bool fieldWasQuoted = false;
    for (;;) {
        if (pos_ >= text_.size()) {
            if (quoted)
                throw Exception(Tr(Msg::QuoteNotClosed).arg(recordLine_));
            fields.append(field);
            return true;
        }
        const QChar c = text_[pos_++];
        if (quoted) {
            if (c == u'"') {
                // Looks one character ahead: "a""b" yields a"b, the second quote of the pair being
                // skipped, while a lone quote ends the quoted part.
                if (pos_ < text_.size() && text_[pos_] == u'"') {
                    field += u'"';
                    ++pos_;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line_;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its start; in 5"x it is ordinary text.
        if (c == u'"' && field.isEmpty() && !fieldWasQuoted) {
            quoted = fieldWasQuoted = true;
        } else if (c == separator_) {
            fields.append(field);
            field.clear();
            fieldWasQuoted = false;
        } else if (c == u'\n' || c == u'\r') {
            // CRLF is taken as one line end, or it would leave an empty record behind and count
            // two lines.
            if (c == u'\r' && pos_ < text_.size() && text_[pos_] == u'\n')
                ++pos_;
            ++line_;
            fields.append(field);
            return true;
        } else {
            field += c;
        }
    }
}

std::vector<int> HeaderColumns(const QStringList &header, const QStringList &names,
                               const std::function<void(const QString &)> &namedTwice)
{
    std::vector<int> columns(size_t(names.size()), -1);
    for (int c = 0; c < int(header.size()); ++c) {
        const qsizetype at = names.indexOf(header[c].trimmed().remove(QChar(0xFEFF)).toLower());
        if (at < 0)
            continue;
        // Should namedTwice return instead of throwing, the later column would win.
        if (columns[size_t(at)] >= 0)
            namedTwice(header[c].trimmed());
        columns[size_t(at)] = c;
    }
    return columns;
}

QString RecordField(const QStringList &fields, int column)
{
    return column >= 0 && column < fields.size() ? fields[column].trimmed() : QString();
}
