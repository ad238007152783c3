#pragma once
// The texts of the two failure boxes: the application error box (a failure inside a handler)
// and the fatal error box (a failure that escapes start-up or clean-up).

#include <QString>
#include <exception>

// The failure's message with a full stop added when its last character sorts after "." (so
// letters, digits, ":" and "?" get one; ".", "!", ",", ")", quotes and blanks do not).
QString ApplicationErrorText(const QString &message);

// "Exception <type> in module <file> at <8 hex digits>." then a line feed, the message, and a
// full stop unless the message is empty or already ends with one.
QString FatalErrorText(const QString &typeName, const QString &moduleName, quintptr offset,
                       const QString &message);

// The message of any failure: ours carry a QString, others a UTF-8 what().
QString FailureMessage(const std::exception &failure);

// The failure's type name as C++ spells it ("EDatabaseError", "std::bad_alloc").
QString FailureTypeName(const std::exception &failure);
