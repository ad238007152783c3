#pragma once
// The Federal list as a text file: one entry a line beginning with its number ("12. «…» …"),
// in UTF-8 or Windows-1251. A line that does not begin with a number goes on the entry above
// it, as a text copied from the Ministry's page wraps long entries; lines above the first entry
// are its heading.

#include "ListRows.h"

#include <QByteArray>
#include <QString>

// Throws Exception naming `fileName` when the bytes are not text (a binary file) or hold more
// than kMaxListRows entries.
std::vector<ListRow> ReadTextListRows(const QByteArray &bytes, const QString &fileName);
