#pragma once
// The plain text a reader sees in a QTextDocument: each paragraph a line, each table row a
// line with its cells separated by tabs. Line breaks inside a paragraph end lines as well;
// pictures contribute nothing.

#include <QString>

class QTextDocument;

QString DocumentToPlainText(const QTextDocument &document);
