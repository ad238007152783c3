#pragma once
// One bibliographic record as the MARC code sees it after YAZ has read it: the leader and the
// fields in their order, each a control field with its data or a data field with indicators
// and subfields. The same shape serves RUSMARC, UNIMARC and MARC 21.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

struct MarcSubfield {
    QChar code;
    QString value;
};

struct MarcField {
    QString tag;
    bool control = false;
    QString indicators; // none for a control field
    QString data;       // a control field's data
    std::vector<MarcSubfield> subfields;

    // The first subfield `code`, or an empty string.
    QString Subfield(QChar code) const;
    QStringList Subfields(QChar code) const;
    QChar Indicator(int index) const { return index < indicators.size() ? indicators[index] : QChar(u' '); }
};

struct MarcRecord {
    QString leader;
    std::vector<MarcField> fields;

    // The first field `tag`, or null.
    const MarcField *Field(const QString &tag) const;
    std::vector<const MarcField *> Fields(const QString &tag) const;
    // The first subfield `code` of the first field `tag` that has one, or an empty string.
    QString Value(const QString &tag, QChar code) const;
};

// `bytes` as Latin-1 text. Tags and indicators of two or three characters recur in every record:
// each is made once (per thread) and shared, rather than allocated anew for every field.
QString SharedShortText(QByteArrayView bytes);

// The fields a UNIMARC linking field (4XX) carries embedded in its $1 subfields: "$1 2001 $a
// Title $v Vol. 2" holds field 200, indicators "1 ", subfields a and v.
std::vector<MarcField> EmbeddedFields(const MarcField &link);
