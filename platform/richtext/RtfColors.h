#pragma once
// The colour table of an RTF document (\colortbl): entries of \redN\greenN\blueN ended by
// semicolons. An entry without components is "auto", the text's default colour.

#include <QByteArrayView>
#include <QColor>
#include <QList>

#include <optional>

class RtfColorTable {
public:
    explicit RtfColorTable(int maxColors) : maxColors_(maxColors) {}

    void SetRed(int value) { setComponent(red_, value); }
    void SetGreen(int value) { setComponent(green_, value); }
    void SetBlue(int value) { setComponent(blue_, value); }
    // Text in the table only matters for its semicolons, each of which ends an entry.
    void AddText(QByteArrayView text);

    // The colour of entry `index`, or nothing for "auto" and for indexes not in the table.
    std::optional<QColor> Find(int index) const;

private:
    void setComponent(int &component, int value);
    void endEntry();

    QList<std::optional<QColor>> colors_;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    bool given_ = false;
    int maxColors_;
};
