// The colour table of an RTF document.

#include "platform/richtext/RtfColors.h"

#include <algorithm>

void RtfColorTable::setComponent(int &component, int value)
{
    component = std::clamp(value, 0, 255);
    given_ = true;
}

void RtfColorTable::AddText(QByteArrayView text)
{
    for (char c : text) {
        if (c == ';')
            endEntry();
    }
}

void RtfColorTable::endEntry()
{
    if (colors_.size() < maxColors_) {
        if (given_)
            colors_.append(QColor(red_, green_, blue_));
        else
            colors_.append(std::nullopt);
    }
    red_ = green_ = blue_ = 0;
    given_ = false;
}

std::optional<QColor> RtfColorTable::Find(int index) const
{
    if (index < 0 || index >= colors_.size())
        return std::nullopt;
    return colors_[index];
}
