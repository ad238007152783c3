#pragma once
// A person's name as the catalogue's Автор column and the statements of responsibility hold it,
// told apart from anything else typed there (a corporate body, a title in the wrong column).
// Only the short form of surname and initials counts as a name: "Пушкин А. С.", "Пушкин, А.С.",
// "А. С. Пушкин", "Ж.-П. Сартр", "Иванов-Смоленский А. В.".

#include <QString>
#include <optional>
#include <vector>

struct PersonName {
    QString surname;  // "Пушкин"
    QString initials; // "А. С.", one blank after each full stop
};

std::optional<PersonName> ParsePersonName(const QString &text);

// "Пушкин, А. С.": the inverted form of a heading.
QString HeadingForm(const PersonName &name);
// "А. С. Пушкин": the direct form of a statement of responsibility.
QString StatementForm(const PersonName &name);

// The persons a statement of responsibility names ("А. В. Хабаров, А. А. Яскин", "под ред.
// В. С. Мхитаряна", "пер. с англ. И. Иванова"), in order, each in the nominative case as a
// heading gives them: a surname in the genitive after "под ред.", "пер." and the like is put back
// ("Мхитаряна" is Мхитарян, "Захаровой" Захарова) by the regular endings of Russian surnames;
// one that declines otherwise is left as written.
std::vector<PersonName> PersonsNamedIn(const QString &statement);
