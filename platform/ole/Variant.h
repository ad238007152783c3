#pragma once
// The value that travels through late-bound automation calls: nothing (Unassigned), a Boolean,
// a text, or a counted reference to an automation object. Calling a member by name on a Variant
// that holds an object is the late-bound call itself (Call, Get, Put).

#include <QString>
#include <concepts>
#include <memory>
#include <variant>
#include <vector>

class AutomationObject;
class Variant;

using VariantList = std::vector<Variant>;

enum class VariantType { Empty, Boolean, Text, Object };

// How a member is called, as the caller spells it: obj.Name(...), value = obj.Name, obj.Name = value.
enum class InvokeKind { Method, PropertyGet, PropertyPut };

class Variant {
public:
    Variant() = default;
    // Only a real bool becomes a Boolean; integers and pointers do not slip in through conversion.
    template <std::same_as<bool> T>
    Variant(T value) : value_(value)
    {
    }
    Variant(QString text) : value_(std::move(text)) {}
    Variant(const char *utf8) : value_(QString::fromUtf8(utf8)) {}
    Variant(std::shared_ptr<AutomationObject> object);

    VariantType Type() const { return static_cast<VariantType>(value_.index()); }
    bool IsEmpty() const { return Type() == VariantType::Empty; }

    // Each accessor throws EOleSysError(DISP_E_TYPEMISMATCH) when the value is of another type.
    bool AsBool() const;
    const QString &AsString() const;
    const std::shared_ptr<AutomationObject> &AsObject() const;

    // Late-bound calls on the object this Variant refers to. The member is looked up by name at
    // the time of the call; a name the object does not have raises EOleError
    // "Method '<name>' not supported by automation object".
    Variant Call(const QString &member, const VariantList &args = {}) const;
    Variant Get(const QString &member, const VariantList &args = {}) const;
    void Put(const QString &member, const VariantList &args) const;

    // Drops the value; for an object this releases the reference held here.
    void Clear() { value_ = std::monostate{}; }

private:
    Variant Invoke(const QString &member, InvokeKind kind, const VariantList &args) const;

    std::variant<std::monostate, bool, QString, std::shared_ptr<AutomationObject>> value_;
};
