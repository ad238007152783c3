#pragma once
// What both windows that write copies off share: the act's date and reason fields, and the
// box that names the act made.

#include "catalogue/accounts/Accounts.h"

class QComboBox;
class QDateEdit;
class QWidget;

// "dateEdit", today, and "reasonBox", the five reasons with ветхость chosen.
QDateEdit *ActDateEdit(QWidget *parent);
QComboBox *ActReasonBox(QWidget *parent);
WriteOffReason ChosenReason(const QComboBox &box);

// A box of the window `caption`.
void ShowAccountsBox(const QString &caption, const QString &text, unsigned style);
// "Составлен акт № 2: списано экземпляров: 1 на сумму 350,00 руб.", in a box of `caption`.
void ShowActMade(const QString &caption, const Act &act);
