#pragma once
// A reader of the library and a loan of one copy to one reader, as plain values. Readers and
// loans are personal data: only the librarian sees them, and no file readable by others holds
// them. A reader who leaves (выбыл) is kept, with the date, so that the loans in the history and
// the acts of replaced books still name them.

#include <QDate>
#include <QString>
#include <optional>

enum class ReaderCategory { Pupil, Teacher, Staff, Other };

inline constexpr ReaderCategory kReaderCategories[] = {ReaderCategory::Pupil, ReaderCategory::Teacher,
                                                       ReaderCategory::Staff, ReaderCategory::Other};

// "учащийся", "учитель", "сотрудник", "другой".
QString CategoryName(ReaderCategory category);
// The category a word names (any letter case); nothing for another word.
std::optional<ReaderCategory> CategoryFromName(const QString &name);

// The group of the pupils who finished the last class and wait to return what they have.
inline const QString kGraduatesGroup = QStringLiteral("выпуск");

struct Reader {
    qint64 id = 0;
    QString card; // the number on the reader's card, unique; its barcode is printed on the card
    QString surname, name, patronymic;
    QString group; // class or group: "5А", "учитель", "выпуск", …
    ReaderCategory category = ReaderCategory::Pupil;
    std::optional<int> birthYear;
    QString note;
    QDate left; // the day the reader left (выбыл); null while a reader

    bool HasLeft() const { return left.isValid(); }
};

// "Иванова Мария Петровна".
QString FullName(const Reader &reader);
// "Иванова М. П.".
QString ShortName(const Reader &reader);

struct Loan {
    qint64 id = 0;
    qint64 copy = 0;   // the copy's inventory number
    qint64 reader = 0; // Reader::id
    QDate issued, due;
    QDate returned; // null while the copy is out
    QString note;
    // Why the librarian lent it although the desk refused (a reader at the limit or with an
    // overdue book); empty for an ordinary loan.
    QString override;

    bool IsOut() const { return !returned.isValid(); }
    bool IsOverdue(const QDate &today) const { return IsOut() && due < today; }
};
