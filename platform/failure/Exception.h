#pragma once
// The one family of failures of the program: every failure carries the message the user sees.
// Handlers never return error codes; they throw, and the handler wrapper (Guard.h) shows the box.

#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString &Message() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

    // Where the failure was raised, as an offset into the module that raised it, and that
    // module's file name; the fatal error box shows both.
    quintptr Location() const { return location_; }
    QString ModuleName() const { return module_; }

private:
    QString message_;
    QByteArray utf8_;
    quintptr location_ = 0;
    QString module_;
};

// A failure of the data components or the database engine beneath them.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A failure of a late-bound automation call.
class EOleError : public Exception {
public:
    using Exception::Exception;
};

// A failure of the printer or the print system.
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

// A failure reading or writing a file.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// Ends a handler without any message (the platform's silent abort).
class EAbort : public Exception {
public:
    EAbort() : Exception(QString()) {}
};
