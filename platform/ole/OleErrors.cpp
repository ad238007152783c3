// The texts of automation error codes and the error class that carries them.

#include "OleErrors.h"

QString OleErrorMessage(OleErrorCode code)
{
    switch (code) {
    case CO_E_CLASSSTRING:
        return QStringLiteral("Invalid class string");
    case DISP_E_MEMBERNOTFOUND:
        return QStringLiteral("Member not found");
    case DISP_E_TYPEMISMATCH:
        return QStringLiteral("Type mismatch");
    case DISP_E_BADPARAMCOUNT:
        return QStringLiteral("Invalid number of parameters");
    case DISP_E_EXCEPTION:
        return QStringLiteral("Exception occurred");
    default:
        return QStringLiteral("OLE error %1")
            .arg(QString::number(code, 16).rightJustified(8, QLatin1Char('0')).toUpper());
    }
}

EOleSysError::EOleSysError(OleErrorCode code) : EOleError(OleErrorMessage(code)), code_(code) {}

EOleSysError::EOleSysError(OleErrorCode code, QString description)
    : EOleError(std::move(description)), code_(code)
{
}
