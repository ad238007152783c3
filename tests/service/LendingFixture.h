#pragma once
// A school library for the lending windows' tests: a catalogue file with copies, and readers
// and loans in memory, dated from today so that "overdue" stays true whenever the suite runs.
//
// Books: 1 Толстой «Война и мир» (ISBN 9785300000011), 2 Пушкин «Евгений Онегин»
// (9785300000028), 3 «Физика. 7 класс», 4 «Алгебра. 7 класс».
// Copies: main fund 1–4 (book 1), 5–6 (book 2; 6 written off); textbooks 7–9 (book 3), 10–12
// (book 4).
// Readers: 1 Иванова Мария Петровна 7А (R000001), 2 Петров Пётр Ильич 7А (R000002),
// 3 Сидорова Анна Олеговна 7А (R000003), 4 Петрова Вера 8Б (R000004).
// Loans: 3 to Петров for 30 days ago, due 16 days ago (overdue); 4 and 5 to Сидорова, 3 and 2
// days ago (the limit of 2 reached).

#include "MemoryLendingStore.h"
#include "catalogue/CatalogueConfig.h"
#include "catalogue/store/CatalogueStore.h"
#include "tests/support/TestCatalogue.h"

#include <memory>

class LendingFixture {
public:
    LendingFixture();

    TestCatalogue files;
    std::unique_ptr<CatalogueStore> store;
    MemoryLendingStore lending{{}};
    LendingSettings settings;

    // The open loan of copy `inventory`, or null.
    const Loan *OpenLoanOf(qint64 inventory) const;
};
