#pragma once
// The one place the registers create their files: a new file, never one that exists already,
// written whole or removed again.

#include "platform/files/NewFile.h"

#include <QByteArray>
#include <QString>

// Throws Exception when the file exists, cannot be made or cannot be written.
void WriteNewDocumentFile(const QString &path, const QByteArray &bytes, FileAccess access);
