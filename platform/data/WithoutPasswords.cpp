#include "WithoutPasswords.h"

#include <QRegularExpression>

QString WithoutPasswords(const QString &text)
{
    // A URI's user information ends at the first "@"; the password runs from the user's ":" to
    // there (a mistyped one may hold a "/", which libpq would refuse: it is removed all the same).
    static const QRegularExpression uriPassword(
        QStringLiteral(R"re((\b[A-Za-z][A-Za-z0-9+.-]*://[^:/@\s"']*):[^@\n]*@)re"));
    // password=VALUE, in a key/value string (a quoted value may hold blanks and escaped quotes)
    // or in a URI's query; an unquoted value ends at a blank (in a query that may take the
    // parameters after it too, which is no loss in a text).
    static const QRegularExpression keyValuePassword(
        QStringLiteral(R"re((^|[\s?&;'"])password\s*=\s*('(?:[^'\\]|\\.)*'?|\S*))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString shown = text;
    shown.replace(uriPassword, QStringLiteral("\\1@"));
    shown.replace(keyValuePassword, QStringLiteral("\\1"));
    return shown;
}
