#pragma once
// The font table of an RTF document (\fonttbl): each font's name and the code page its
// text is written in, read entry by entry as the destination is parsed.

#include <QHash>
#include <QString>

struct RtfFont {
    QString name;
    int codePage = 0; // 0: the document's code page
};

class RtfFontTable {
public:
    explicit RtfFontTable(int maxFonts) : maxFonts_(maxFonts) {}

    // Entry by entry while the table is read: \fN starts an entry, \fcharsetN and \cpgN set its
    // code page, and its text is the name up to a semicolon (or up to the end of its group).
    void BeginFont(int number);
    void SetCharset(int charset);
    void SetCodePage(int codePage);
    void AddNameText(const QString &text);
    void EndFont();
    // The code page the name of the entry being read is written in (0: the document's).
    int PendingCodePage() const { return pending_.codePage; }

    const RtfFont *Find(int number) const;

private:
    static constexpr qsizetype kMaxNameLength = 256;

    QHash<int, RtfFont> fonts_;
    RtfFont pending_;
    int pendingNumber_ = -1;
    bool codePageGiven_ = false;
    int maxFonts_;
};
