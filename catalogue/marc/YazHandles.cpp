#include "YazHandles.h"

#include <algorithm>

namespace {

// YAZ's line format with the ISO 2709 separators put back: each field ends with a field
// terminator and each subfield starts with a subfield delimiter, bytes that no field's data can
// hold, so the text splits without doubt. The leader and YAZ's remarks ("(...)") are lines.
constexpr char kFieldEnd = 0x1E;
constexpr char kSubfieldStart = 0x1F;

// Text taken as UTF-8; remembers whether any of it was not.
class TextReader {
public:
    // `checked`: the whole record is known to be UTF-8 already.
    explicit TextReader(bool checked) : checked_(checked) {}
    QString Decode(QByteArrayView bytes)
    {
        // Qt puts U+FFFD for each byte that is not UTF-8.
        valid_ = valid_ && (checked_ || bytes.isValidUtf8());
        return QString::fromUtf8(bytes);
    }
    bool Valid() const { return valid_; }

private:
    bool checked_;
    bool valid_ = true;
};

// "245 10\x1Fa Title\x1Fc Author" or "001 data".
MarcField field(QByteArrayView line, TextReader &reader)
{
    MarcField field;
    field.tag = SharedShortText(line.first(std::min<qsizetype>(3, line.size())));
    const qsizetype firstSubfield = line.indexOf(kSubfieldStart);
    // A field with neither subfields nor indicators beyond the tag is a control field; 00X
    // fields of formats that give them subfields (danMARC) come with delimiters.
    if (firstSubfield < 0 && field.tag.startsWith(QLatin1String("00"))) {
        field.control = true;
        field.data = reader.Decode(line.size() > 4 ? line.sliced(4) : QByteArrayView());
        return field;
    }
    const QByteArrayView head = firstSubfield < 0 ? line : line.first(firstSubfield);
    field.indicators = SharedShortText(head.size() > 4 ? head.sliced(4) : QByteArrayView());
    for (qsizetype start = firstSubfield; start >= 0;) {
        const qsizetype end = line.indexOf(kSubfieldStart, start + 1);
        const QByteArrayView subfield = line.sliced(start + 1, (end < 0 ? line.size() : end) - start - 1);
        if (!subfield.isEmpty()) {
            // The code, a blank, the data.
            const QByteArrayView data = subfield.size() > 2 ? subfield.sliced(2) : QByteArrayView();
            field.subfields.push_back({QChar::fromLatin1(subfield[0]), reader.Decode(data)});
        }
        start = end;
    }
    return field;
}

} // namespace

YazIconv OpenToUtf8(const QString &charset)
{
    return YazIconv(yaz_iconv_open("utf-8", charset.toLatin1().constData()));
}

YazMarc NewYazMarc()
{
    YazMarc marc(yaz_marc_create());
    yaz_marc_xml(marc.get(), YAZ_MARC_LINE);
    yaz_marc_subfield_str(marc.get(), "\x1F");
    yaz_marc_endline_str(marc.get(), "\x1E");
    return marc;
}

bool TakeYazRecord(yaz_marc_t mt, WRBUF buffer, YazRecord &out, bool utf8Checked)
{
    wrbuf_rewind(buffer);
    if (yaz_marc_write_line(mt, buffer) != 0)
        return false;
    const QByteArrayView text(wrbuf_buf(buffer), qsizetype(wrbuf_len(buffer)));
    TextReader reader(utf8Checked);
    out = {};
    out.record.fields.reserve(32);
    bool leaderRead = false;
    for (qsizetype p = 0; p < text.size();) {
        if (text[p] == '\n') {
            ++p;
            continue;
        }
        // Remarks and the leader end at a line end, fields at a field terminator.
        const bool line = text[p] == '(' || !leaderRead;
        qsizetype end = text.indexOf(line ? '\n' : kFieldEnd, p);
        if (end < 0)
            end = text.size();
        const QByteArrayView item = text.sliced(p, end - p);
        if (text[p] == '(') {
            out.remarks.append(QString::fromUtf8(item.sliced(1, item.size() - (item.endsWith(')') ? 2 : 1))));
        } else if (!leaderRead) {
            out.record.leader = QString::fromLatin1(item);
            leaderRead = true;
        } else {
            out.record.fields.push_back(field(item, reader));
        }
        p = end + 1;
    }
    out.validUtf8 = reader.Valid();
    return leaderRead;
}
