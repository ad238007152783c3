#pragma once
// "Читатель": one reader's names, class or group, category, card, year of birth and note, added
// or changed. "Сохранить" checks them by the readers' rules and lists every fault in the window,
// keeping what was typed; only a reader without faults is handed back.

#include "catalogue/lending/Reader.h"

#include <QDialog>

class LendingIndex;
class QComboBox;
class QLabel;
class QLineEdit;

class ReaderEditDialog : public QDialog {
    Q_OBJECT
public:
    // `reader` as it stands (id 0 for a new one); `index` for the rules.
    ReaderEditDialog(const LendingIndex &index, const Reader &reader, const QDate &today, QWidget *parent);

    // The reader as typed; nothing (the faults shown) when the rules refuse it.
    std::optional<Reader> Checked();
    const Reader &Result() const { return result_; }

private:
    Reader typed() const;

    const LendingIndex &index_;
    QDate today_;
    Reader result_;
    QLineEdit *surname_ = nullptr, *name_ = nullptr, *patronymic_ = nullptr, *group_ = nullptr,
              *card_ = nullptr, *birthYear_ = nullptr, *note_ = nullptr;
    QComboBox *category_ = nullptr;
    QLabel *faults_ = nullptr;
};
