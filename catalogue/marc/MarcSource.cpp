#include "MarcSource.h"

#include "Iso2709Source.h"
#include "MarcXmlSource.h"
#include "catalogue/Messages.h"

QString WhereIs(const MarcReadItem &item)
{
    return PlaceOf({}, item).Text();
}

RecordPlace PlaceOf(const QString &file, const MarcReadItem &item)
{
    if (item.line > 0)
        return RecordPlace(file, Msg::MarcRecordAtLine, item.number, item.line);
    return RecordPlace(file, Msg::MarcRecordAt, item.number, item.offset);
}

std::unique_ptr<MarcSource> OpenMarcSource(const QByteArray &bytes, const MarcReadOptions &options)
{
    for (char c : bytes) {
        if (c == '<')
            return std::make_unique<MarcXmlSource>(bytes, options);
        // A UTF-8 byte-order mark may stand before an XML declaration.
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\xEF' && c != '\xBB' && c != '\xBF')
            break;
    }
    return std::make_unique<Iso2709Source>(bytes, options);
}
