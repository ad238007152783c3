#pragma once
// A person's name as the catalogue's Автор column and the statements of responsibility hold it,
// told apart from anything else typed there (a corporate body, a title in the wrong column).
// Only the short form of surname and initials counts as a name: "Пушкин А. С.", "Пушкин, А.С.",
// "А. С. Пушкин", "Ж.-П. Сартр", "Иванов-Смоленский А. В.".

#include <QString>
#include <optional>

struct PersonName {
    QString surname;  // "Пушкин"
    QString initials; // "А. С.", one blank after each full stop
};

std::optional<PersonName> ParsePersonName(const QString &text);

// "Пушкин, А. С.": the inverted form of a heading.
QString HeadingForm(const PersonName &name);
// "А. С. Пушкин": the direct form of a statement of responsibility.
QString StatementForm(const PersonName &name);
