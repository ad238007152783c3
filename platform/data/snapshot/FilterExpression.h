#pragma once
// A table filter such as  Автор='Толстой Л. Н.'  evaluated in memory over the record store.
// Accepted: comparisons  column op 'text'  (op one of = <> < > <= >=, a quote inside the text
// doubled, a column name bare or in [brackets]), joined by AND, OR, NOT and parentheses.
// Texts compare by TextOrder; a record with no value in the column never passes. The expression
// never reaches SQL: it is parsed here, and anything not understood is refused with the reason.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class FilterExpression {
public:
    // Parses `text` with the given column names (matched without regard to case). An empty or
    // blank text gives a filter that lets every record through. Throws EDatabaseError.
    static FilterExpression Parse(const QString &text, const QStringList &columns);

    // `valueOf(column)` gives a column's value of the record as UTF-8, or nullopt for a record
    // without a value. A template, so filtering a million records costs no indirect calls.
    template <class ValueOf>
    bool Accepts(const ValueOf &valueOf) const
    {
        return nodes_.empty() || evaluate(root_, valueOf);
    }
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
    template <class ValueOf>
    bool evaluate(int index, const ValueOf &valueOf) const
    {
        const Node &n = nodes_[size_t(index)];
        switch (n.op) {
        case Op::And:
            return evaluate(n.left, valueOf) && evaluate(n.right, valueOf);
        case Op::Or:
            return evaluate(n.left, valueOf) || evaluate(n.right, valueOf);
        case Op::Not:
            return !evaluate(n.left, valueOf);
        default: {
            const std::optional<QByteArrayView> value = valueOf(n.column);
            return value && compare(n, *value);
        }
        }
    }
    static bool compare(const Node &comparison, QByteArrayView value);

    std::vector<Node> nodes_;
    int root_ = -1;
};
