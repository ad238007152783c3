#pragma once
// A sum of money in whole kopecks, never floating point: read from what a librarian types
// ("350,00", "350.50", "350"), written for CSV files ("1611,48") and for a reader ("1 611,48"),
// and in words for an act ("одна тысяча шестьсот одиннадцать рублей 48 копеек").

#include <QString>
#include <compare>
#include <optional>

class Money {
public:
    constexpr Money() = default;
    static constexpr Money FromKopecks(qint64 kopecks) { return Money(kopecks); }
    constexpr qint64 Kopecks() const { return kopecks_; }

    constexpr Money operator+(Money other) const { return Money(kopecks_ + other.kopecks_); }
    constexpr Money operator-(Money other) const { return Money(kopecks_ - other.kopecks_); }
    constexpr Money operator*(qint64 times) const { return Money(kopecks_ * times); }
    Money &operator+=(Money other)
    {
        kopecks_ += other.kopecks_;
        return *this;
    }
    Money &operator-=(Money other)
    {
        kopecks_ -= other.kopecks_;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 kopecks) : kopecks_(kopecks) {}
    qint64 kopecks_ = 0;
};

// A price read from text: the sum, or why the text is not one.
struct MoneyReading {
    std::optional<Money> money;
    QString reason; // Russian, for the row it came from; empty when `money` is set
};

// Roubles with at most two digits of kopecks after a comma or a point ("350", "350,5",
// "350,00", "350.50"); nothing else: no sign, no spaces inside, no thousands separators.
MoneyReading ParseMoney(const QString &text);

// "1611,48", "-5,00": what a spreadsheet reads back as the same number.
QString MoneyCsvText(Money money);
// "1 611,48" with a no-break space between thousands, as a Russian reader writes a sum.
QString MoneyReaderText(Money money);
// "семьсот рублей 00 копеек": the roubles in words, the kopecks in figures, each with the form
// of its noun that the number asks for.
QString MoneyInWords(Money money);
