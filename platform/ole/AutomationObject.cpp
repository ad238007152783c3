// Member lookup by name, shared by every automation object.

#include "AutomationObject.h"

std::optional<int> AutomationObject::FindMember(QStringView name) const
{
    const std::span<const QStringView> names = MemberNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return std::nullopt;
}
