#include "YazHandles.h"

#include <QStringDecoder>
#include <cstring>

namespace {

const char *attribute(const xmlNode *node, const char *name)
{
    for (const xmlAttr *a = node->properties; a; a = a->next)
        if (std::strcmp(reinterpret_cast<const char *>(a->name), name) == 0 && a->children)
            return reinterpret_cast<const char *>(a->children->content);
    return "";
}

bool named(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

class TextReader {
public:
    QString Text(const xmlNode *element)
    {
        QByteArray bytes;
        for (const xmlNode *child = element->children; child; child = child->next)
            if (child->type == XML_TEXT_NODE && child->content)
                bytes += reinterpret_cast<const char *>(child->content);
        return Decode(bytes);
    }
    QString Decode(const QByteArray &bytes)
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        valid_ = valid_ && !utf8.hasError();
        return text;
    }
    bool Valid() const { return valid_; }

private:
    bool valid_ = true;
};

MarcField dataField(const xmlNode *node, TextReader &reader)
{
    MarcField field;
    field.tag = reader.Decode(attribute(node, "tag"));
    // Indicators are attributes ind1, ind2 (and ind3... for formats with more of them).
    for (int i = 1; i <= 9; ++i) {
        const QByteArray name = "ind" + QByteArray::number(i);
        bool present = false;
        for (const xmlAttr *a = node->properties; a; a = a->next)
            present = present || name == reinterpret_cast<const char *>(a->name);
        if (!present)
            break;
        field.indicators += reader.Decode(attribute(node, name.constData())).left(1).leftJustified(1, u' ');
    }
    for (const xmlNode *child = node->children; child; child = child->next)
        if (named(child, "subfield")) {
            const QString code = reader.Decode(attribute(child, "code"));
            field.subfields.push_back({code.isEmpty() ? QChar(u' ') : code[0], reader.Text(child)});
        }
    return field;
}

} // namespace

YazIconv OpenToUtf8(const QString &charset)
{
    return YazIconv(yaz_iconv_open("utf-8", charset.toLatin1().constData()));
}

bool TakeYazRecord(yaz_marc_t mt, YazRecord &out)
{
    xmlNode *root = nullptr;
    if (yaz_marc_write_xml(mt, &root, "http://www.loc.gov/MARC21/slim", nullptr, nullptr) != 0 || !root)
        return false;
    const XmlNode owned(root);
    TextReader reader;
    out = {};
    for (const xmlNode *node = root->children; node; node = node->next) {
        if (node->type == XML_COMMENT_NODE && node->content) {
            out.remarks.append(QString::fromUtf8(reinterpret_cast<const char *>(node->content)).trimmed());
        } else if (named(node, "leader")) {
            out.record.leader = reader.Text(node);
        } else if (named(node, "controlfield")) {
            MarcField field;
            field.control = true;
            field.tag = reader.Decode(attribute(node, "tag"));
            field.data = reader.Text(node);
            out.record.fields.push_back(std::move(field));
        } else if (named(node, "datafield")) {
            out.record.fields.push_back(dataField(node, reader));
        }
    }
    out.validUtf8 = reader.Valid();
    return true;
}
