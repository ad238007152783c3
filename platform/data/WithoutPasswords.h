#pragma once
// Connection strings reach texts that a librarian reads and a journal keeps: libpq's own parse
// errors quote the whole string, and the tool echoes what it was given. Whatever password such a
// string carries is taken out before the text is shown.

#include <QString>

// `text` with every password of a connection string in it removed: the password of a URI's
// user ("postgresql://librarian:SECRET@host" becomes "postgresql://librarian@host") and every
// password=VALUE of a key/value string or a URI's query, quoted or not (the pair goes whole).
QString WithoutPasswords(const QString &text);
