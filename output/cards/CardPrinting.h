#pragma once
// Catalogue cards and lists of literature on paper, through the print system's queue as every job
// of the program goes: the document is drawn into a PDF spool file and handed to the printer the
// user chose in the print dialog, with the copies asked for; the queue's refusal is reported.

#include "CardPdf.h"
#include "LiteratureList.h"
#include "platform/printing/PrintDialog.h"

// Both throw Exception when the print system refuses the job.
CardsWritten PrintCards(const std::vector<CatalogueBook> &books, CardSheet sheet, const PrintChoice &choice);
void PrintList(const LiteratureList &list, const PrintChoice &choice);
