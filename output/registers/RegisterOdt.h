#pragma once
// A register as OpenDocument text, which the librarian can go on editing in a word processor:
// the title, paragraphs and tables with a header row and the totals in bold.

#include "RegisterDocument.h"

QByteArray RegisterOdtBytes(const RegisterDocument &document);
// Writes a new file at `path`; throws Exception when it exists or cannot be written.
void WriteRegisterOdt(const RegisterDocument &document, const QString &path);
