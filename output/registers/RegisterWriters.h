#pragma once
// A register written in the format its file name asks for: the one call the print helper makes.

#include "RegisterDocument.h"

// Writes a new file at `path` (refusing one that exists); throws Exception when it cannot.
void WriteRegister(const RegisterDocument &document, const QString &path, RegisterFormat format);
