/*
 * Edits a copy of one reader and hands it back once it has no faults; storing it is left to the
 * caller. The constructor fills the fields from the reader, typed() reads them back over the kept
 * copy, and Checked() adds the year of birth and applies the readers' rules. The save button
 * replaces the result and closes the window when Checked() returns a reader, so after a cancel
 * Result() is still the reader passed in.
 */
#include "ReaderEditDialog.h"

#include "catalogue/lending/ReaderRules.h"
#include "platform/failure/Guard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *edit(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    return field;
}

} // namespace

// The index is kept by reference for the rules, so Checked() must not run after the session that
// owns it has reloaded.
ReaderEditDialog::ReaderEditDialog(const LendingIndex &index, const Reader &reader, const QDate &today,
                                   QWidget *parent)
    : QDialog(parent), index_(index), today_(today), result_(reader)
{
    setObjectName(QStringLiteral("ReaderEditDialog"));
    setWindowTitle(reader.id ? QStringLiteral("Читатель %1").arg(ShortName(reader))
                             : QStringLiteral("Новый читатель"));
    surname_ = edit(QStringLiteral("surnameEdit"), reader.surname, this);
    name_ = edit(QStringLiteral("nameEdit"), reader.name, this);
    patronymic_ = edit(QStringLiteral("patronymicEdit"), reader.patronymic, this);
    group_ = edit(QStringLiteral("groupEdit"), reader.group, this);
    category_ = new QComboBox(this);
    category_->setObjectName(QStringLiteral("categoryBox"));
    // The category's number travels as item data, and typed() turns it back into a category; the
    // order and wording of the names can change without harm.
    for (const ReaderCategory category : kReaderCategories)
        category_->addItem(CategoryName(category), int(category));
    category_->setCurrentIndex(category_->findData(int(reader.category)));
    card_ = edit(QStringLiteral("cardEdit"), reader.card, this);
    card_->setPlaceholderText(QStringLiteral("пусто — номер дадут при сохранении"));
    // An unknown year is shown as an empty field, and an empty field is read back as no year.
    birthYear_ = edit(QStringLiteral("birthYearEdit"),
                      reader.birthYear ? QString::number(*reader.birthYear) : QString(), this);
    note_ = edit(QStringLiteral("noteEdit"), reader.note, this);
    faults_ = new QLabel(this);
    faults_->setObjectName(QStringLiteral("faultsLabel"));
    faults_->setWordWrap(true);
    faults_->setStyleSheet(QStringLiteral("color: red"));
    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, Guarded([this](bool) {
                if (const std::optional<Reader> checked = Checked()) {
                    result_ = *checked;
                    accept();
                }
            }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Фамилия:"), surname_);
    form->addRow(QStringLiteral("Имя:"), name_);
    form->addRow(QStringLiteral("Отчество:"), patronymic_);
    form->addRow(QStringLiteral("Класс или группа:"), group_);
    form->addRow(QStringLiteral("Категория:"), category_);
    form->addRow(QStringLiteral("Билет:"), card_);
    form->addRow(QStringLiteral("Год рождения:"), birthYear_);
    form->addRow(QStringLiteral("Примечание:"), note_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(faults_);
    layout->addLayout(buttons);
    surname_->setFocus();
}

Reader ReaderEditDialog::typed() const
{
    // Starts from the kept reader, so whatever has no field here, such as the id and the leaving
    // date, passes through unchanged.
    Reader reader = result_;
    reader.surname = surname_->text().trimmed();
    reader.name = name_->text().trimmed();
    reader.patronymic = patronymic_->text().trimmed();
    reader.group = group_->text().trimmed();
    reader.category = ReaderCategory(category_->currentData().toInt());
    reader.card = card_->text().trimmed();
    reader.note = note_->text().trimmed();
    // The kept reader may carry an earlier year. It is dropped here and set again in Checked(), so
    // clearing the field really removes the year.
    reader.birthYear.reset();
    return reader;
}

std::optional<Reader> ReaderEditDialog::Checked()
{
    Reader reader = typed();
    QStringList faults;
    // A year that is not a number becomes a fault but does not stop the check: with «20l2» typed,
    // the reader goes on without a year, and the rules' own faults join this one in the same
    // message.
    if (const QString year = birthYear_->text().trimmed(); !year.isEmpty()) {
        bool isNumber = false;
        const int value = year.toInt(&isNumber);
        if (isNumber)
            reader.birthYear = value;
        else
            faults.append(QStringLiteral("год рождения «%1» не число").arg(year));
    }
    // The rules see the reader with the new values, including a year just parsed, so whether a
    // number is acceptable as a year is left to them.
    faults += ReaderFaults(index_, reader, today_);
    if (!faults.isEmpty()) {
        faults_->setText(QStringLiteral("Не сохранено: %1.").arg(faults.join(QStringLiteral("; "))));
        return std::nullopt;
    }
    return reader;
}
