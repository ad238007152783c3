#pragma once
// The lending windows as the Сервис menu opens them, each over the catalogue store (the
// accounts) and the lending part of the same catalogue (readers and loans), with tomariy.conf's
// [lending] settings. A window that cannot open (this connection may not lend) says why in a box.

class CatalogueStore;
class LendingStore;
class QWidget;
struct LabelSettings;
struct LendingSettings;

// "Выдача и возврат" (F9).
void ShowLendingDesk(QWidget *parent, CatalogueStore &store, LendingStore &lending,
                     const LendingSettings &settings);
// "Читатели…": the readers' list, class lists imported, classes moved up, cards and overdue lists.
void ShowReaders(QWidget *parent, CatalogueStore &store, LendingStore &lending,
                 const LendingSettings &settings, const LabelSettings &labels);
// "Класс…": a class's textbooks issued and taken back pupil by pupil.
void ShowClassLending(QWidget *parent, CatalogueStore &store, LendingStore &lending,
                      const LendingSettings &settings);
