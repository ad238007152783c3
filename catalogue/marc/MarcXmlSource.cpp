#include "MarcXmlSource.h"

#include "catalogue/maintenance/Messages.h"
#include "platform/failure/Exception.h"

#include <algorithm>
#include <cstring>

namespace {

bool localNameIs(xmlTextReaderPtr reader, const char *name)
{
    const xmlChar *local = xmlTextReaderConstLocalName(reader);
    return local && std::strcmp(reinterpret_cast<const char *>(local), name) == 0;
}

} // namespace

MarcXmlSource::MarcXmlSource(const QByteArray &bytes, const MarcReadOptions &options)
    : bytes_(bytes), options_(options), marc_(NewYazMarc()), buffer_(wrbuf_alloc())
{
    // Read through a callback rather than from memory: libxml2 takes a memory size as an int,
    // so a file over 2 GiB would be refused or read only in part.
    owner_.reset(xmlReaderForIO(&MarcXmlSource::readInput, nullptr, this, nullptr, nullptr, XML_PARSE_NONET));
    reader_ = owner_.get();
    if (!reader_)
        throw Exception(failure(1));
    xmlTextReaderSetStructuredErrorHandler(reader_, &MarcXmlSource::collectError, this);
    // The root decides whether this is MARCXML at all, before any record is promised.
    int status = 1;
    while ((status = xmlTextReaderRead(reader_)) == 1 &&
           xmlTextReaderNodeType(reader_) != XML_READER_TYPE_ELEMENT) {
    }
    if (status != 1)
        throw Exception(failure(errorLine_));
    if (!localNameIs(reader_, "collection") && !localNameIs(reader_, "record"))
        throw Exception(
            Tr(Msg::MarcXmlNoRecords)
                .arg(QString::fromUtf8(reinterpret_cast<const char *>(xmlTextReaderConstName(reader_)))));
}

int MarcXmlSource::readInput(void *self, char *buffer, int length)
{
    auto *source = static_cast<MarcXmlSource *>(self);
    const qint64 left = source->bytes_.size() - source->fed_;
    const QByteArrayView piece(source->bytes_.constData() + source->fed_, std::min<qint64>(left, length));
    if (!source->countAttributes(piece))
        return -1;
    std::memcpy(buffer, piece.data(), size_t(piece.size()));
    source->fed_ += piece.size();
    return int(piece.size());
}

// Follows the markup far enough to count the attributes of each start tag: an "=" outside
// quotes inside "<name ...>". Comments, declarations and end tags are passed over; a comment
// holding a ">" can only make the count larger, never let an element through unchecked.
bool MarcXmlSource::countAttributes(QByteArrayView piece)
{
    for (char c : piece) {
        switch (markup_) {
        case Markup::Text:
            if (c == '<')
                markup_ = Markup::TagStart;
            break;
        case Markup::TagStart:
            markup_ = (c == '!' || c == '?' || c == '/') ? Markup::OtherTag : Markup::StartTag;
            attributes_ = 0;
            break;
        case Markup::StartTag:
            if (c == '"' || c == '\'') {
                quote_ = c;
                markup_ = Markup::Quoted;
            } else if (c == '=') {
                if (++attributes_ > kMaxAttributes) {
                    tooManyAttributes_ = true;
                    return false;
                }
            } else if (c == '>') {
                markup_ = Markup::Text;
            }
            break;
        case Markup::Quoted:
            if (c == quote_)
                markup_ = Markup::StartTag;
            break;
        case Markup::OtherTag:
            if (c == '>')
                markup_ = Markup::Text;
            break;
        }
    }
    return true;
}

// Why the file cannot be read further: too many attributes, or libxml2's own words.
QString MarcXmlSource::failure(int line) const
{
    if (tooManyAttributes_)
        return Tr(Msg::MarcXmlTooManyAttributes)
            .arg(kMaxAttributes)
            .arg(std::max(line, xmlTextReaderGetParserLineNumber(reader_)));
    return Tr(Msg::MarcXmlBroken).arg(error_).arg(line);
}

void MarcXmlSource::collectError(void *self, xmlErrorPtr error)
{
    auto *source = static_cast<MarcXmlSource *>(self);
    if (!error || !source->error_.isEmpty())
        return;
    source->error_ = QString::fromUtf8(error->message).trimmed();
    source->errorLine_ = error->line;
}

qint64 MarcXmlSource::Position() const
{
    const long consumed = ended_ ? long(bytes_.size()) : xmlTextReaderByteConsumed(reader_);
    return consumed < 0 ? 0 : consumed;
}

// Moves the reader onto the next <record> element; the reader stands on the root at first.
bool MarcXmlSource::nextRecordElement()
{
    if (number_ == 0 && !skipSubtree_ && localNameIs(reader_, "record")) {
        skipSubtree_ = true;
        return true;
    }
    int status = skipSubtree_ ? xmlTextReaderNext(reader_) : xmlTextReaderRead(reader_);
    skipSubtree_ = false;
    while (status == 1) {
        if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_ELEMENT && localNameIs(reader_, "record")) {
            skipSubtree_ = true;
            return true;
        }
        status = xmlTextReaderRead(reader_);
    }
    if (status < 0 && error_.isEmpty())
        error_ = QStringLiteral("?");
    return false;
}

bool MarcXmlSource::Next(MarcReadItem &item)
{
    if (ended_)
        return false;
    const bool found = nextRecordElement();
    if (!found && error_.isEmpty()) {
        ended_ = true;
        return false;
    }
    item = {};
    item.number = ++number_;
    if (!found) {
        ended_ = true;
        item.line = std::max(errorLine_, 1);
        item.failure = failure(errorLine_);
        item.fatal = true;
        return true;
    }
    item.offset = Position();
    xmlNode *record = xmlTextReaderExpand(reader_);
    const int line = record ? int(xmlGetLineNo(record)) : xmlTextReaderGetParserLineNumber(reader_);
    item.line = std::max(line, 1);
    if (!record) {
        ended_ = true;
        item.failure = failure(errorLine_);
        item.fatal = true;
        return true;
    }
    decode(item, record);
    return true;
}

// MARCXML has no directory, so YAZ's remarks on the leader's lengths and addresses mean nothing
// here; what YAZ cannot take at all is a failure.
void MarcXmlSource::decode(MarcReadItem &item, xmlNode *record)
{
    yaz_marc_t mt = marc_.get();
    YazRecord read;
    if (yaz_marc_read_xml(mt, record) != 0 || !TakeYazRecord(mt, buffer_.get(), read)) {
        item.failure = Tr(Msg::MarcXmlUnreadable);
        return;
    }
    if (read.record.fields.empty()) {
        item.failure = Tr(Msg::MarcNoFields);
        return;
    }
    item.flavour = options_.flavour ? *options_.flavour : DetectFlavour(read.record);
    item.record = std::move(read.record);
    if (!read.validUtf8)
        item.remarks.append(Tr(Msg::MarcBadText).arg(QStringLiteral("UTF-8")));
}
