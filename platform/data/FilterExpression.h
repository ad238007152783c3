#pragma once
// A table filter such as  Автор='Толстой Л. Н.'  evaluated in memory over the record store.
// Accepted: comparisons  column op 'text'  (op one of = <> < > <= >=, a quote inside the text
// doubled, a column name bare or in [brackets]), joined by AND, OR, NOT and parentheses.
// Texts compare by TextOrder; a record with no value in the column never passes. The expression
// never reaches SQL: it is parsed here, and anything not understood is refused with the reason.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FilterExpression {
public:
    // The value of a column of one record as UTF-8, or nothing for a record without a value.
    using ValueOf = std::function<std::optional<QByteArrayView>(int column)>;

    // Parses `text` with the given column names (matched without regard to case). An empty or
    // blank text gives a filter that lets every record through. Throws EDatabaseError.
    static FilterExpression Parse(const QString &text, const QStringList &columns);

    bool Accepts(const ValueOf &valueOf) const;
    bool AcceptsAll() const { return nodes_.empty(); }

    // The columns the expression reads, for callers that fetch values up front.
    std::vector<int> Columns() const;

    enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, And, Or, Not };
    struct Node {
        Op op;
        int column = -1;              // comparisons
        QByteArray literal;           // comparisons, UTF-8
        std::vector<char32_t> folded; // Equal/NotEqual, the literal as TextOrder folds it
        int left = -1, right = -1;    // And/Or/Not (Not uses left)
    };

private:
    bool evaluate(int node, const ValueOf &valueOf) const;

    std::vector<Node> nodes_;
    int root_ = -1;
};
