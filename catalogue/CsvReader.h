#pragma once
// Reads records of comma- or semicolon-separated text as spreadsheet programs write it:
// fields optionally in double quotes, a doubled quote inside for one, line breaks inside quoted
// fields, CRLF or LF line ends. Each record knows the line it started on, for error messages.

#include <QString>
#include <QStringList>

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
