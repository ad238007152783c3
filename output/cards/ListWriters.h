#pragma once
// A list of literature written out: plain UTF-8 text, OpenDocument text (.odt, which the
// librarian can go on editing in a word processor) and PDF (A4). The entries are numbered
// through the whole list, across the groups, the same in every format.

#include "LiteratureList.h"

#include <QString>

class QIODevice;
#include <optional>

enum class ListFormat { Pdf, Odt, Text };

// The format a file name's suffix names (.pdf, .odt, .txt, in any letter case); nothing otherwise.
std::optional<ListFormat> ListFormatOf(const QString &path);

QString ListPlainText(const LiteratureList &list);

// The list as an A4 PDF document into `device`.
void WriteListPdf(const LiteratureList &list, QIODevice &device);

// Writes the list to a new file at `path` (CreateNewFile: an existing file or a link there is
// refused), whole or not at all; throws Exception when it cannot.
void WriteList(const LiteratureList &list, const QString &path, ListFormat format);
