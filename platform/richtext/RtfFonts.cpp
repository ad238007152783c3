// The font table of an RTF document.

#include "platform/richtext/RtfFonts.h"

#include "platform/richtext/CodePages.h"

void RtfFontTable::BeginFont(int number)
{
    EndFont();
    pendingNumber_ = number;
}

void RtfFontTable::SetCharset(int charset)
{
    // An explicit \cpg says more than the character set does.
    if (!codePageGiven_)
        pending_.codePage = CodePageForCharset(charset);
}

void RtfFontTable::SetCodePage(int codePage)
{
    pending_.codePage = codePage;
    codePageGiven_ = true;
}

void RtfFontTable::AddNameText(const QString &text)
{
    for (QChar c : text) {
        if (c == u';') {
            EndFont();
        } else if (pendingNumber_ >= 0 && pending_.name.size() < kMaxNameLength) {
            pending_.name += c;
        }
    }
}

void RtfFontTable::EndFont()
{
    if (pendingNumber_ >= 0 && (fonts_.size() < maxFonts_ || fonts_.contains(pendingNumber_))) {
        pending_.name = pending_.name.trimmed();
        fonts_.insert(pendingNumber_, pending_);
    }
    pending_ = RtfFont();
    pendingNumber_ = -1;
    codePageGiven_ = false;
}

const RtfFont *RtfFontTable::Find(int number) const
{
    auto found = fonts_.constFind(number);
    return found == fonts_.cend() ? nullptr : &found.value();
}
