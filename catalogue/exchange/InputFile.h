#pragma once
// Reading a file the librarian names as input (a CSV file, a list of scanned ISBNs): only a
// regular file is read, so a pipe, a device such as /dev/zero, a folder or a broken link is
// refused at once instead of waiting forever or filling the memory.

#include <QByteArray>
#include <QString>

// The whole content of `path`. Throws Exception naming the file: missing, not a regular file
// (checked on the opened file itself, so nothing can be swapped in between), or unreadable.
QByteArray ReadInputFile(const QString &path);
