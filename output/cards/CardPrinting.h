#pragma once
// Catalogue cards straight to the default printer, through the print system's queue as every job
// of the program goes: the cards are drawn into a PDF spool file and handed to the queue, whose
// refusal is reported.

#include "CardPdf.h"

// Throws Exception when there is no default printer or the print system refuses the job.
CardsWritten PrintCards(const std::vector<CatalogueBook> &books, CardSheet sheet);
