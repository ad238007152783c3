/*
 * Turns an exception into display text in two steps: one pair of functions reads its message and
 * type name, the other frames those strings for the boxes.
 */
#include "ErrorText.h"

#include "Exception.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

QString ApplicationErrorText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

QString FatalErrorText(const QString &typeName, const QString &moduleName, quintptr offset,
                       const QString &message)
{
    // The offset keeps only its low 32 bits, zero-padded and in capitals: 0x1a2b gives 00001A2B.
    QString text =
        QStringLiteral("Exception %1 in module %2 at %3.\n")
            .arg(typeName, moduleName,
                 QStringLiteral("%1").arg(quint64(offset) & 0xFFFFFFFFu, 8, 16, QChar(u'0')).toUpper());
    text += message;
    if (!message.isEmpty() && !message.endsWith(u'.'))
        text += u'.';
    return text;
}

QString FailureMessage(const std::exception &failure)
{
    if (const auto *ours = dynamic_cast<const Exception *>(&failure))
        return ours->Message();
    return QString::fromUtf8(failure.what());
}

QString FailureTypeName(const std::exception &failure)
{
    const char *mangled = typeid(failure).name();
    int status = 0;
    // The demangled name is allocated with malloc, so free must release it; if demangling fails,
    // the mangled name is returned.
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
}
