#pragma once
// A register or list printed from a window: the print dialog asked for the printer and copies,
// the document's PDF spooled to that print queue.

#include "output/registers/RegisterDocument.h"

#include <optional>

class QWidget;

// Prints `document` as `title`; the printer it went to, or nothing when the librarian cancelled.
// Throws Exception when there is no printer, the spool file cannot be made or the queue refuses.
std::optional<QString> PrintDocument(const RegisterDocument &document, const QString &title, QWidget *owner);
