#pragma once
// The interface every automation server's objects implement: members found by name, then
// called by id. Objects are shared through std::shared_ptr; an object lives as long as some
// Variant (or another object) still refers to it.

#include "Variant.h"

#include <QStringView>
#include <optional>
#include <span>

class AutomationObject {
public:
    virtual ~AutomationObject() = default;

    // The id of the member with this name, or nothing. Letter case is ignored, as automation
    // does, so "WorkBooks" finds "Workbooks".
    std::optional<int> FindMember(QStringView name) const;

    // Carries out one call of a member found by FindMember. A member that does not take this
    // kind of call, or these arguments, throws EOleSysError; a failure of the server's own work
    // throws EOleSysError(DISP_E_EXCEPTION, description).
    virtual Variant Invoke(int member, InvokeKind kind, const VariantList &args) = 0;

protected:
    // The object's member names; a member's id is its index in this list.
    virtual std::span<const QStringView> MemberNames() const = 0;
};
