#include "MarcXmlSource.h"

#include "catalogue/Messages.h"
#include "platform/failure/Exception.h"

#include <algorithm>
#include <cstring>
#include <libxml/SAX2.h>

namespace {

// The pieces the file is handed to the parser in: large enough that the parser's own cost per
// piece does not count, small enough that a broken file stops early.
constexpr qint64 kPiece = 256 * 1024;

bool is(const xmlChar *name, const char *wanted)
{
    return name && std::strcmp(reinterpret_cast<const char *>(name), wanted) == 0;
}

// The value of the attribute `name` among the parser's (five pointers each: local name,
// prefix, namespace, value, end of value), or null.
std::optional<QByteArrayView> attribute(const xmlChar **attributes, int count, const char *name)
{
    for (int i = 0; i < count; ++i) {
        const xmlChar **a = attributes + 5 * i;
        if (is(a[0], name))
            return QByteArrayView(reinterpret_cast<const char *>(a[3]), a[4] - a[3]);
    }
    return std::nullopt;
}

MarcXmlSource *sourceOf(void *parser)
{
    return static_cast<MarcXmlSource *>(static_cast<xmlParserCtxtPtr>(parser)->_private);
}

} // namespace

void MarcXmlSource::ParserDeleter::operator()(xmlParserCtxtPtr parser) const
{
    // The parser's own handlers made a document for the DTD's declarations.
    if (parser->myDoc)
        xmlFreeDoc(parser->myDoc);
    xmlFreeParserCtxt(parser);
}

MarcXmlSource::MarcXmlSource(const QByteArray &bytes, const MarcReadOptions &options)
    : bytes_(bytes), options_(options)
{
    // Ours build the records, and nothing builds a tree. The parser's handlers get the parser
    // itself, which knows the source.
    xmlSAXHandler handler;
    PrepareSaxHandler(handler,
                      {&MarcXmlSource::startElement, &MarcXmlSource::endElement, &MarcXmlSource::characters,
                       &MarcXmlSource::collectError, &MarcXmlSource::refuseDoctype});
    parser_.reset(xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr));
    if (!parser_)
        throw Exception(Tr(Msg::MarcXmlBroken).arg(QString()).arg(1));
    parser_->_private = this;
    xmlCtxtUseOptions(parser_.get(), XML_PARSE_NONET);
    // The root decides whether this is MARCXML at all, before any record is promised.
    while (rootName_.isEmpty() && feed()) {
    }
    if (rootName_.isEmpty())
        throw Exception(failure());
    if (rootName_.section(u':', -1) != QLatin1String("collection") &&
        rootName_.section(u':', -1) != QLatin1String("record"))
        throw Exception(Tr(Msg::MarcXmlNoRecords).arg(rootName_));
}

void MarcXmlSource::collectError(void *parser, xmlErrorPtr error)
{
    MarcXmlSource *source = sourceOf(parser);
    if (!error || error->level < XML_ERR_ERROR || !source->error_.isEmpty())
        return;
    source->error_ = QString::fromUtf8(error->message).trimmed();
    source->errorLine_ = error->line;
}

void MarcXmlSource::refuseDoctype(void *parser, const xmlChar *, const xmlChar *, const xmlChar *)
{
    MarcXmlSource *source = sourceOf(parser);
    source->doctypeLine_ = source->line();
    xmlStopParser(static_cast<xmlParserCtxtPtr>(parser));
}

int MarcXmlSource::line() const
{
    return std::max(xmlSAX2GetLineNumber(parser_.get()), 1);
}

// Why the file cannot be read further: too many attributes, or libxml2's own words.
QString MarcXmlSource::failure() const
{
    if (doctypeLine_)
        return Tr(Msg::MarcXmlDoctype).arg(doctypeLine_);
    if (tooManyAttributes_)
        return Tr(Msg::MarcXmlTooManyAttributes).arg(kMaxAttributes).arg(line());
    return Tr(Msg::MarcXmlBroken).arg(error_).arg(errorLine_);
}

bool MarcXmlSource::feed()
{
    if (ended_)
        return false;
    const qint64 size = std::min(kPiece, bytes_.size() - fed_);
    const QByteArrayView piece(bytes_.constData() + fed_, size);
    if (!attributeLimit_.Pass(piece)) {
        tooManyAttributes_ = true;
        ended_ = true;
        return false;
    }
    fed_ += size;
    const bool last = fed_ == bytes_.size();
    xmlParseChunk(parser_.get(), piece.data(), int(size), last);
    // A fatal error leaves the document not well-formed; the root may also have been found not
    // to be MARCXML, which stops the parser.
    if (!parser_->wellFormed || parser_->disableSAX) {
        ended_ = true;
        if (!parser_->wellFormed && error_.isEmpty())
            error_ = QStringLiteral("?");
    }
    ended_ = ended_ || last;
    return !ended_;
}

void MarcXmlSource::startRecord()
{
    current_ = {};
    current_.record.fields.reserve(16);
    current_.number = ++number_;
    current_.line = line();
    current_.offset = xmlByteConsumed(parser_.get());
    recordDepth_ = depth_;
    leaderSeen_ = false;
    broken_ = false;
}

// MARCXML has no directory, so there is nothing to check of the leader's lengths and
// addresses; a record without a leader, or a field or subfield without its tag or code, cannot
// be read.
void MarcXmlSource::finishRecord()
{
    MarcReadItem item = std::move(current_);
    recordDepth_ = 0;
    if (broken_ || !leaderSeen_)
        item.failure = Tr(Msg::MarcXmlUnreadable);
    else if (item.record.fields.empty())
        item.failure = Tr(Msg::MarcNoFields);
    else
        item.flavour = options_.flavour ? *options_.flavour : DetectFlavour(item.record);
    ready_.push_back(std::move(item));
}

void MarcXmlSource::startElement(void *parser, const xmlChar *name, const xmlChar *prefix, const xmlChar *,
                                 int, const xmlChar **, int attributeCount, int, const xmlChar **attributes)
{
    MarcXmlSource *s = sourceOf(parser);
    ++s->depth_;
    if (s->depth_ == 1) {
        s->rootName_ = prefix ? QString::fromUtf8(reinterpret_cast<const char *>(prefix)) + u':' : QString();
        s->rootName_ += QString::fromUtf8(reinterpret_cast<const char *>(name));
        if (!is(name, "collection") && !is(name, "record")) {
            xmlStopParser(static_cast<xmlParserCtxtPtr>(parser));
            return;
        }
    }
    if (!s->recordDepth_) {
        if (is(name, "record"))
            s->startRecord();
        return;
    }
    std::vector<MarcField> &fields = s->current_.record.fields;
    if (s->depth_ == s->recordDepth_ + 1) {
        s->textBytes_.truncate(0); // keeps its room for the next text
        if (is(name, "leader")) {
            s->leaderSeen_ = true;
            s->text_ = Text::Leader;
        } else if (is(name, "controlfield") || is(name, "datafield")) {
            const std::optional<QByteArrayView> tag = attribute(attributes, attributeCount, "tag");
            s->broken_ = s->broken_ || !tag;
            MarcField &field = fields.emplace_back();
            field.tag = SharedShortText(tag.value_or(QByteArrayView()));
            field.control = is(name, "controlfield");
            if (!field.control) {
                char indicators[2] = {' ', ' '};
                for (int i = 0; i < 2; ++i)
                    if (const auto value = attribute(attributes, attributeCount, i ? "ind2" : "ind1");
                        value && !value->isEmpty())
                        indicators[i] = value->front();
                field.indicators = SharedShortText(QByteArrayView(indicators, 2));
                field.subfields.reserve(4);
            }
            s->text_ = fields.back().control ? Text::Control : Text::None;
        }
    } else if (s->depth_ == s->recordDepth_ + 2 && is(name, "subfield") && !fields.empty() &&
               !fields.back().control) {
        const std::optional<QByteArrayView> code = attribute(attributes, attributeCount, "code");
        s->broken_ = s->broken_ || !code || code->isEmpty();
        fields.back().subfields.push_back(
            {code && !code->isEmpty() ? QChar::fromLatin1(code->front()) : QChar(u' '), QString()});
        s->textBytes_.truncate(0); // keeps its room for the next text
        s->text_ = Text::Subfield;
    }
}

void MarcXmlSource::endElement(void *parser, const xmlChar *, const xmlChar *, const xmlChar *)
{
    MarcXmlSource *s = sourceOf(parser);
    if (s->recordDepth_ && s->depth_ == s->recordDepth_) {
        s->finishRecord();
    } else if (s->text_ != Text::None &&
               s->depth_ == s->recordDepth_ + (s->text_ == Text::Subfield ? 2 : 1)) {
        QString text = QString::fromUtf8(s->textBytes_);
        std::vector<MarcField> &fields = s->current_.record.fields;
        if (s->text_ == Text::Leader)
            s->current_.record.leader = std::move(text);
        else if (s->text_ == Text::Control)
            fields.back().data = std::move(text);
        else
            fields.back().subfields.back().value = std::move(text);
        s->text_ = Text::None;
    }
    --s->depth_;
}

void MarcXmlSource::characters(void *parser, const xmlChar *text, int length)
{
    MarcXmlSource *s = sourceOf(parser);
    if (s->text_ != Text::None)
        s->textBytes_.append(reinterpret_cast<const char *>(text), length);
}

bool MarcXmlSource::Next(MarcReadItem &item)
{
    while (ready_.empty() && feed()) {
    }
    if (!ready_.empty()) {
        item = std::move(ready_.front());
        ready_.pop_front();
        return true;
    }
    const bool stopped = tooManyAttributes_ || doctypeLine_ || !error_.isEmpty();
    if (!stopped || reported_)
        return false;
    reported_ = true;
    item = {};
    // The record the failure stands in, or the one that would have come next.
    item.number = recordDepth_ ? number_ : number_ + 1;
    item.line = doctypeLine_ ? doctypeLine_ : tooManyAttributes_ ? line() : std::max(errorLine_, 1);
    item.offset = fed_;
    item.failure = failure();
    item.fatal = true;
    return true;
}
