#include "ConnectionString.h"

#include "platform/failure/Exception.h"

namespace {

[[noreturn]] void fail(const QString &why)
{
    throw EDatabaseError(QStringLiteral("Invalid connection string: %1").arg(why));
}

// Reads a value starting at `pos`, quoted or bare, and leaves `pos` after it.
QString readValue(const QString &text, qsizetype &pos)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    if (pos < text.size() && (text[pos] == u'"' || text[pos] == u'\'')) {
        const QChar quote = text[pos++];
        QString value;
        for (;;) {
            if (pos >= text.size())
                fail(QStringLiteral("a quoted value is not closed"));
            if (text[pos] == quote) {
                if (pos + 1 < text.size() && text[pos + 1] == quote) {
                    value += quote;
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            value += text[pos++];
        }
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
        if (pos < text.size() && text[pos] != u';')
            fail(QStringLiteral("text after a quoted value"));
        return value;
    }
    const qsizetype end = text.indexOf(u';', pos);
    const QString value = text.mid(pos, end < 0 ? -1 : end - pos).trimmed();
    pos = end < 0 ? text.size() : end;
    return value;
}

} // namespace

ConnectionString ConnectionString::Parse(const QString &text)
{
    ConnectionString result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text[pos] == u';' || text[pos].isSpace()) {
            ++pos;
            continue;
        }
        const qsizetype eq = text.indexOf(u'=', pos);
        if (eq < 0)
            fail(QStringLiteral("\"%1\" has no value").arg(text.mid(pos).trimmed()));
        const QString key = text.mid(pos, eq - pos).trimmed();
        if (key.isEmpty() || key.contains(u';'))
            fail(QStringLiteral("a setting has no name"));
        pos = eq + 1;
        result.values_.insert(key.toLower(), readValue(text, pos));
    }
    return result;
}

QString ConnectionString::Value(const QString &key) const
{
    return values_.value(key.toLower());
}
