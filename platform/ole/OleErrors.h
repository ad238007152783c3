#pragma once
// Failures of the automation layer that carry an error code, and the system-style texts for
// the codes this layer and its servers raise.

#include "platform/failure/Exception.h"

#include <cstdint>

using OleErrorCode = std::uint32_t;

constexpr OleErrorCode CO_E_CLASSSTRING = 0x800401F3;      // no server under that identifier
constexpr OleErrorCode DISP_E_MEMBERNOTFOUND = 0x80020003; // the member refuses that kind of call
constexpr OleErrorCode DISP_E_TYPEMISMATCH = 0x80020005;
constexpr OleErrorCode DISP_E_BADPARAMCOUNT = 0x8002000E;
constexpr OleErrorCode DISP_E_EXCEPTION = 0x80020009; // the server describes the failure itself

// The system's text for an error code; "OLE error XXXXXXXX" for a code it has no text for.
QString OleErrorMessage(OleErrorCode code);

// A refused or failed automation call. The message is the server's own description when it
// gave one, otherwise the system's text for the code.
class EOleSysError : public EOleError {
public:
    explicit EOleSysError(OleErrorCode code);
    EOleSysError(OleErrorCode code, QString description);
    OleErrorCode ErrorCode() const { return code_; }

private:
    OleErrorCode code_;
};
