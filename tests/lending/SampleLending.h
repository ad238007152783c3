#pragma once
// A school library's desk on 01.03.2027, small enough to check by hand. Settings: term 14 days,
// textbooks until 31.05, limit 2, last class 11.
//
// Books: 1 Пушкин «Евгений Онегин», 2 Толстой «Детство»; textbooks 10 «Физика. 7 класс»,
// 11 «Алгебра. 7 класс», 12 «Русский язык. 7 класс».
// Copies: main fund 101, 102 (book 1), 103, 104 (book 2), 105 (book 1, written off by act 1),
// 106 (book 2, barcode "AB106"); textbooks 201, 202 (book 10), 203, 204 (book 11), 205, 206
// (book 12).
// Readers (card R00000n = id n): 1 Иванова Мария Петровна 7А, 2 Петров Пётр Ильич 7А,
// 3 Сидоров Иван Олегович 7А, 4 Ёлкина Анна Сергеевна 7А, 5 Смирнова Ольга Ивановна учитель,
// 6 Кузнецов Олег 11Б, 7 Орлова Вера 11Б, 8 Белов Антон 5А (left 01.06.2026).
// Loans: 101 to Петров 01.02–15.02.2027 (overdue by 14 days); 103 and 104 to Сидоров (20.02, due
// 06.03, and 22.02, due 08.03: at the limit); 201 to Иванова 01.09.2026, due 31.05.2027; 102 to
// Иванова 01.10–15.10.2026, returned 10.10.2026; 203 to Кузнецов 01.09.2026, due 31.05.2027.

#include "catalogue/CatalogueConfig.h"
#include "catalogue/lending/LendingIndex.h"

LendingSnapshot SampleLending();
LendingSettings SampleSettings();

inline const QDate kToday(2027, 3, 1);

// The sample's reader with that id.
const Reader &SampleReader(const LendingSnapshot &snapshot, qint64 id);
