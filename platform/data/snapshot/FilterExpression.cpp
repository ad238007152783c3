#include "FilterExpression.h"

#include "TextOrder.h"
#include "platform/failure/Exception.h"

namespace {

using Node = FilterExpression::Node;
using Op = FilterExpression::Op;

// Recursive-descent parser; depth is bounded so a hostile filter cannot exhaust the stack.
class Parser {
public:
    Parser(const QString &text, const QStringList &columns, std::vector<Node> &nodes)
        : text_(text), columns_(columns), nodes_(nodes)
    {
    }

    int parseAll()
    {
        const int root = parseOr(0);
        skipBlanks();
        if (pos_ < text_.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(text_.mid(pos_, 20)));
        return root;
    }

private:
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxNodes = 4096; // keeps evaluation's recursion shallow

    [[noreturn]] void fail(const QString &why) const
    {
        throw EDatabaseError(
            QStringLiteral("Filter expression is not valid at position %1: %2").arg(pos_ + 1).arg(why));
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }

    bool takeKeyword(const char *word)
    {
        skipBlanks();
        const QString w = QString::fromLatin1(word);
        if (text_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = pos_ + w.size();
        if (after < text_.size() && (text_[after].isLetterOrNumber() || text_[after] == u'_'))
            return false;
        pos_ = after;
        return true;
    }

    int add(Node node)
    {
        if (nodes_.size() >= kMaxNodes)
            fail(QStringLiteral("too many comparisons"));
        nodes_.push_back(std::move(node));
        return int(nodes_.size()) - 1;
    }

    int parseOr(int depth)
    {
        int left = parseAnd(depth);
        while (takeKeyword("OR"))
            left = add({Op::Or, -1, {}, {}, left, parseAnd(depth)});
        return left;
    }

    int parseAnd(int depth)
    {
        int left = parseUnary(depth);
        while (takeKeyword("AND"))
            left = add({Op::And, -1, {}, {}, left, parseUnary(depth)});
        return left;
    }

    int parseUnary(int depth)
    {
        if (depth > kMaxDepth)
            fail(QStringLiteral("nested too deeply"));
        if (takeKeyword("NOT"))
            return add({Op::Not, -1, {}, {}, parseUnary(depth + 1), -1});
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == u'(') {
            ++pos_;
            const int inner = parseOr(depth + 1);
            skipBlanks();
            if (pos_ >= text_.size() || text_[pos_] != u')')
                fail(QStringLiteral("\")\" expected"));
            ++pos_;
            return inner;
        }
        return parseComparison();
    }

    int parseComparison()
    {
        const int column = parseColumn();
        const Op op = parseOperator();
        QByteArray literal = parseLiteral().toUtf8();
        Node node{op, column, literal, {}, -1, -1};
        if (op == Op::Equal || op == Op::NotEqual)
            node.folded = TextOrder::Folded(literal);
        return add(std::move(node));
    }

    int parseColumn()
    {
        skipBlanks();
        QString name;
        if (pos_ < text_.size() && text_[pos_] == u'[') {
            const qsizetype close = text_.indexOf(u']', pos_ + 1);
            if (close < 0)
                fail(QStringLiteral("\"]\" expected"));
            name = text_.mid(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
        } else {
            const qsizetype start = pos_;
            while (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == u'_'))
                ++pos_;
            name = text_.mid(start, pos_ - start);
            if (name.isEmpty())
                fail(QStringLiteral("a column name expected"));
        }
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        fail(QStringLiteral("unknown column \"%1\"").arg(name));
    }

    Op parseOperator()
    {
        skipBlanks();
        static const std::pair<const char16_t *, Op> ops[] = {
            {u"<>", Op::NotEqual}, {u"<=", Op::LessEqual}, {u">=", Op::GreaterEqual},
            {u"=", Op::Equal},     {u"<", Op::Less},       {u">", Op::Greater}};
        for (const auto &[symbol, op] : ops) {
            const QString s = QString::fromUtf16(symbol);
            if (text_.mid(pos_, s.size()) == s) {
                pos_ += s.size();
                return op;
            }
        }
        fail(QStringLiteral("a comparison (=, <>, <, >, <=, >=) expected"));
    }

    QString parseLiteral()
    {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == u'\'') {
            QString value;
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size())
                    fail(QStringLiteral("the quoted text is not closed"));
                if (text_[pos_] == u'\'') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\'') {
                        value += u'\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    return value;
                }
                value += text_[pos_++];
            }
        }
        const qsizetype start = pos_;
        while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == u'.' || text_[pos_] == u'-'))
            ++pos_;
        if (pos_ == start)
            fail(QStringLiteral("a quoted text expected"));
        return text_.mid(start, pos_ - start);
    }

    const QString &text_;
    const QStringList &columns_;
    std::vector<Node> &nodes_;
    qsizetype pos_ = 0;
};

} // namespace

FilterExpression FilterExpression::Parse(const QString &text, const QStringList &columns)
{
    FilterExpression expression;
    if (text.trimmed().isEmpty())
        return expression;
    Parser parser(text, columns, expression.nodes_);
    expression.root_ = parser.parseAll();
    return expression;
}

std::vector<int> FilterExpression::Columns() const
{
    std::vector<int> columns;
    for (const Node &n : nodes_)
        if (n.column >= 0)
            columns.push_back(n.column);
    return columns;
}

bool FilterExpression::compare(const Node &n, QByteArrayView value)
{
    switch (n.op) {
    case Op::Equal:
        return TextOrder::EqualsFolded(value, n.folded);
    case Op::NotEqual:
        return !TextOrder::EqualsFolded(value, n.folded);
    case Op::Less:
        return TextOrder::Compare(value, n.literal) < 0;
    case Op::Greater:
        return TextOrder::Compare(value, n.literal) > 0;
    case Op::LessEqual:
        return TextOrder::Compare(value, n.literal) <= 0;
    case Op::GreaterEqual:
        return TextOrder::Compare(value, n.literal) >= 0;
    default:
        return false;
    }
}
