#pragma once
// Reads records of comma- or semicolon-separated text as spreadsheet programs write it:
// fields optionally in double quotes, a doubled quote inside for one, line breaks inside quoted
// fields, CRLF or LF line ends. Each record knows the line it started on, for error messages.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class CsvReader {
public:
    // `text` is already decoded; `separator` is ',' or ';'.
    CsvReader(QString text, QChar separator);

    // The separator a header line uses: ';' when it holds more semicolons than commas.
    static QChar GuessSeparator(const QString &text);

    // Reads the next record; false at the end. Throws Exception for a quote left open.
    bool Next(QStringList &fields);
    int RecordLine() const { return recordLine_; }
    // How far reading has come, in characters of the text, for a progress display.
    qsizetype Position() const { return pos_; }
    qsizetype Size() const { return text_.size(); }

private:
    QString text_;
    QChar separator_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int recordLine_ = 0;
};

// Where each of `names` (written in lower case) stands in a header row, compared without blanks
// at either end, a byte-order mark or letter case; -1 for a name the header lacks. A name the
// header gives twice is handed, as the header spells it, to `namedTwice`, which throws.
std::vector<int> HeaderColumns(const QStringList &header, const QStringList &names,
                               const std::function<void(const QString &)> &namedTwice);

// The value of `column` in a record without blanks at either end; empty where the column is
// absent (-1) or the record ends before it.
QString RecordField(const QStringList &fields, int column);
