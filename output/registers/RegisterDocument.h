#pragma once
// A register as a document: a title, paragraphs and tables, in the form every writer (CSV,
// OpenDocument text, PDF) takes. The builders of RegisterDocuments.h make one for a format,
// since the formats differ in how they write a sum ("1611,48" in CSV, "1 611,48" in print) and
// in the ditto marks of the inventory book, which only print carries.

#include "catalogue/accounts/Money.h"
#include "platform/files/NewFile.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

enum class RegisterFormat { Csv, Odt, Pdf };

// The format a file name's suffix names (.csv, .odt, .pdf, in any letter case); nothing otherwise.
std::optional<RegisterFormat> RegisterFormatOf(const QString &path);

// A sum as the format writes it.
QString SumText(Money money, RegisterFormat format);

struct DocumentParagraph {
    enum class Style { Plain, Heading, Right, Signature };
    QString text;
    Style style = Style::Plain;
    bool printOnly = false; // left out of CSV: the forms' blanks and signatures
    bool newPage = false;   // starts a page of its own in print: a letter, a pupil's insert
};

struct DocumentTable {
    QString heading; // a part's name, above the table
    QStringList columns;
    std::vector<double> widths;    // relative widths of the columns in print
    std::vector<int> rightColumns; // figures and sums, aligned right in print
    std::vector<QStringList> rows;
    int totalRows = 0; // the last rows are totals, set in bold in print
};

using DocumentBlock = std::variant<DocumentParagraph, DocumentTable>;

struct RegisterDocument {
    QString title;
    bool landscape = false;
    // A first page of its own in PDF, "%1" standing for the number of pages: the certifying
    // entry of a bound book. Empty for none.
    QString certifyingPage;
    std::vector<DocumentBlock> blocks;
    // Readers and loans: the file is made readable by its owner only.
    bool personalData = false;
};

// How a document's file is created: owner-only for personal data, else as any new file.
FileAccess DocumentAccess(const RegisterDocument &document);
