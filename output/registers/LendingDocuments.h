#pragma once
// The documents of lending, in the form every register writer takes: the readers and the loans
// as lists, the overdue books, letters about them to parents and class teachers, the insert of a
// pupil's record listing the class's textbooks with signature lines, and a class's debtors at
// the year's end. All of them are personal data, so their files are made owner-only.

#include "RegisterDocument.h"
#include "catalogue/lending/ClassLending.h"
#include "catalogue/lending/LoanLists.h"

// Билет, Фамилия, Имя, Отчество, Класс, Категория, Выбыл (the day, empty while a reader).
RegisterDocument ReadersDocument(const std::vector<Reader> &readers, RegisterFormat format);

// Билет, Фамилия (with initials), Класс, Инвентарный номер, Штрихкод, Автор, Название, Выдан, Срок,
// Возвращён.
RegisterDocument LoansDocument(const std::vector<LoanLine> &lines, RegisterFormat format);

// The columns of the loans and Дней просрочки, headed with the day and the class (all when empty).
RegisterDocument OverdueDocument(const std::vector<LoanLine> &lines, const QDate &today, const QString &group,
                                 RegisterFormat format);

enum class LetterAddressee { Parents, ClassTeacher };

// A letter on a page of its own to the parents of each pupil with overdue books, or to the class
// teacher of each class with such pupils: the reader, the books, the due dates. Readers who are
// no pupils get none.
RegisterDocument OverdueLettersDocument(const std::vector<LoanLine> &lines, const QDate &today,
                                        LetterAddressee addressee, RegisterFormat format);

// The insert (вкладыш) of each pupil's record, a page each in class-list order: the chosen
// textbooks, the copy of each the pupil has and when it was lent, and blank columns for the
// pupil's signature, the return and the librarian's signature.
RegisterDocument ClassInsertDocument(const LendingIndex &index, const QString &group,
                                     const std::vector<qint64> &books, RegisterFormat format);

// The pupils of a class who still have textbooks or overdue books, with what they have.
RegisterDocument DebtorsDocument(const LendingIndex &index, const std::vector<Debtor> &debtors,
                                 const QString &group, const QDate &today, RegisterFormat format);
