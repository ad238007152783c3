/*
 * Builds a libxml2 callback table that passes on content, errors and the doctype event, and scans
 * raw bytes for start tags with too many attributes. The scan is a state machine whose state
 * outlives each call, so pieces have to arrive in document order. Each piece is scanned before it
 * is parsed, and a false result ends the reading.
 */
#include "XmlSafety.h"

#include <cstring>

void PrepareSaxHandler(xmlSAXHandler &handler, const SaxContent &content)
{
    std::memset(&handler, 0, sizeof handler);
    // This call fills in libxml2's tree-building defaults, so it has to come before the
    // assignments below, which replace or clear them. It also sets the SAX2 mark without which
    // libxml2 doesn't call `serror`.
    xmlSAXVersion(&handler, 2);
    handler.reference = nullptr;
    handler.comment = nullptr;
    handler.processingInstruction = nullptr;
    handler.warning = nullptr;
    handler.error = nullptr;
    handler.fatalError = nullptr;
    handler.startElementNs = content.startElement;
    handler.endElementNs = content.endElement;
    handler.characters = content.characters;
    handler.cdataBlock = content.characters;
    handler.ignorableWhitespace = content.characters;
    handler.serror = content.error;
    handler.internalSubset = content.refuseDoctype;
    handler.externalSubset = nullptr;
    handler.entityDecl = nullptr;
    handler.attributeDecl = nullptr;
    handler.elementDecl = nullptr;
    handler.notationDecl = nullptr;
    handler.unparsedEntityDecl = nullptr;
    handler.getEntity = nullptr;
    handler.getParameterEntity = nullptr;
    handler.resolveEntity = nullptr;
}

bool XmlAttributeLimit::Pass(QByteArrayView piece)
{
    const char *p = piece.data(), *const end = p + piece.size();
    while (p < end) {
        if (markup_ == Markup::Text) {
            p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
            if (!p)
                return true;
            markup_ = Markup::TagStart;
            ++p;
            continue;
        }
        if (markup_ == Markup::Quoted || markup_ == Markup::OtherTag) {
            const char wanted = markup_ == Markup::Quoted ? quote_ : '>';
            const char *found = static_cast<const char *>(std::memchr(p, wanted, size_t(end - p)));
            if (!found)
                return true;
            // After a closing quote the same tag goes on with its count kept, so a ">" or "="
            // inside a value has no effect.
            markup_ = markup_ == Markup::Quoted ? Markup::StartTag : Markup::Text;
            p = found + 1;
            continue;
        }
        const char c = *p++;
        if (markup_ == Markup::TagStart) {
            markup_ = (c == '!' || c == '?' || c == '/') ? Markup::OtherTag : Markup::StartTag;
            attributes_ = 0;
        } else if (c == '"' || c == '\'') {
            quote_ = c;
            markup_ = Markup::Quoted;
        } else if (c == '=') {
            // With a limit of 2, the third "=" in <a b="1" c="2" d="3"> makes the result false.
            if (++attributes_ > most_)
                return false;
        } else if (c == '>') {
            markup_ = Markup::Text;
        }
    }
    return true;
}
