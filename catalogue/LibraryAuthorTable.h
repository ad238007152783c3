#pragma once
// The author table a library loads through [labels] author-table of tomariy.conf, read once by
// whatever fills author marks: the intake of new records, "Описание записи…" and the tool's
// author-marks. Without that line there is no table and author marks stay as records bring them.

#include "catalogue/shelfmarks/AuthorTable.h"

#include <QString>
#include <memory>

// The table named by tomariy.conf in `directory`; null when there is no such file, no [labels]
// section or no author-table in it. Throws Exception naming the file (and line) of a
// tomariy.conf or a table that cannot be read, so that nothing is stored without the marks.
std::shared_ptr<const AuthorTable> ReadLibraryAuthorTable(const QString &directory);
