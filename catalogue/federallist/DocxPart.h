#pragma once
// One part of a DOCX document (a zip archive) read through libzip, inflated up to a cap: the
// size the archive declares is checked first and the bytes actually inflated are counted too,
// since a zip bomb may declare anything.

#include <QByteArray>
#include <QString>

// True when `bytes` begin as a zip archive does.
bool LooksLikeZip(const QByteArray &bytes);

// The part `name` of the archive in `bytes`. Throws Exception naming `fileName` when the
// archive is broken, lacks the part, or the part inflates to more than `maxBytes`.
QByteArray ReadDocxPart(const QByteArray &bytes, const char *name, qint64 maxBytes, const QString &fileName);
