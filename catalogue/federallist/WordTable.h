#pragma once
// The rows of the tables in a DOCX document's body (word/document.xml), read with libxml2's
// SAX parser: a cell's text is its runs' text, its paragraphs joined by a space. The XML is
// outside input: a DOCTYPE (and so any entity) is refused before its declarations are read,
// the network is never touched, and the depth of elements, the length of a tag, a cell's text
// and the number of rows are capped, each refusal saying which.

#include "ListRows.h"

#include <QByteArray>
#include <QString>

inline constexpr int kMaxXmlDepth = 128; // a Word table nests some ten deep
inline constexpr int kMaxTagBytes = 64 * 1024;

// Throws Exception naming `fileName` for XML that is broken, hostile or larger than the caps.
std::vector<ListRow> ReadWordTableRows(const QByteArray &documentXml, const QString &fileName);
