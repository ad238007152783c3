// Typed access to a Variant and the late-bound call on the object it refers to.

#include "Variant.h"

#include "AutomationObject.h"
#include "OleErrors.h"

Variant::Variant(std::shared_ptr<AutomationObject> object)
{
    // A null reference is no object at all, the same as Unassigned.
    if (object)
        value_ = std::move(object);
}

bool Variant::AsBool() const
{
    if (const bool *value = std::get_if<bool>(&value_))
        return *value;
    throw EOleSysError(DISP_E_TYPEMISMATCH);
}

const QString &Variant::AsString() const
{
    if (const QString *text = std::get_if<QString>(&value_))
        return *text;
    throw EOleSysError(DISP_E_TYPEMISMATCH);
}

const std::shared_ptr<AutomationObject> &Variant::AsObject() const
{
    if (const auto *object = std::get_if<std::shared_ptr<AutomationObject>>(&value_))
        return *object;
    throw EOleSysError(DISP_E_TYPEMISMATCH);
}

Variant Variant::Call(const QString &member, const VariantList &args) const
{
    return Invoke(member, InvokeKind::Method, args);
}

Variant Variant::Get(const QString &member, const VariantList &args) const
{
    return Invoke(member, InvokeKind::PropertyGet, args);
}

void Variant::Put(const QString &member, const VariantList &args) const
{
    Invoke(member, InvokeKind::PropertyPut, args);
}

Variant Variant::Invoke(const QString &member, InvokeKind kind, const VariantList &args) const
{
    const auto *object = std::get_if<std::shared_ptr<AutomationObject>>(&value_);
    if (!object)
        throw EOleError(QStringLiteral("Invalid variant operation"));
    const std::optional<int> id = (*object)->FindMember(member);
    if (!id)
        throw EOleError(QStringLiteral("Method '%1' not supported by automation object").arg(member));
    return (*object)->Invoke(*id, kind, args);
}
