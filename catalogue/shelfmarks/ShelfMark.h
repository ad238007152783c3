#pragma once
// The shelf mark (шифр) of a book: its first classification index, ББК where the record has one
// and УДК otherwise, over its author mark, as the spine label and the corner of a card carry it.

#include "AuthorTable.h"

#include <QString>

struct ShelfMark {
    QString index;      // "84(2Рос=Рус)1"; empty when the record has neither index
    QString authorMark; // "П91"; empty when the heading has no letter
    bool operator==(const ShelfMark &) const = default;
};

// The first index of a field that may hold several ("84(2Рос=Рус)1; 83.3", "821.161.1 + 82-3"):
// the text before the first semicolon, comma, plus sign or space.
QString FirstIndex(const QString &field);

// The shelf mark of a book from its ББК and УДК fields and its author mark (AuthorMark.h: the
// fuller record's own where it has one).
ShelfMark ShelfMarkOf(const QString &bbk, const QString &udc, const QString &authorMark);
