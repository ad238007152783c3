#pragma once
// The books many suites start from: well-known records with every column filled but the ISBN,
// in the catalogue's column order.

#include "tests/support/TestCatalogue.h"

// "Война и мир" and "Евгений Онегин".
std::vector<BookRow> TwoBooks();
// The two, then "Курс русской истории", whose year is written with two digits.
std::vector<BookRow> ThreeBooks();
