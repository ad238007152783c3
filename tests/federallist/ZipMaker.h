#pragma once
// Zip archives made in the tests with libzip: a real small DOCX, and the hostile ones.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

using ZipPart = std::pair<QString, QByteArray>; // name in the archive, content

// The archive holding `parts`, each deflated.
QByteArray MakeZip(const std::vector<ZipPart> &parts);

// A DOCX whose body is `bodyXml` (the children of w:body), with the parts Word writes around it.
QByteArray MakeDocx(const QByteArray &bodyXml);

// word/document.xml around `bodyXml`.
QByteArray DocumentXml(const QByteArray &bodyXml);

// A table row of w:tc cells, each cell's text one run in one paragraph.
QByteArray TableRow(const std::vector<QByteArray> &cells);
