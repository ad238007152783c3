#pragma once
// What every XML reader of the catalogue shares against hostile input (MARCXML files, SRU
// answers, the Federal list's DOCX): libxml2's SAX handlers set up so that a document type
// declaration stops the reading where it starts (nothing of it is read, so no entity is
// expanded and no default attribute added), and a count of each start tag's attributes kept
// ahead of the parser, since libxml2 checks each attribute against all before it and 200 000 of
// them on one element take minutes.

#include <QByteArrayView>
#include <libxml/parser.h>

// A reader's own handlers: elements, text (character data, CDATA and blanks alike), errors, and
// the one called at a <!DOCTYPE>, which is expected to stop the parser.
struct SaxContent {
    startElementNsSAX2Func startElement;
    endElementNsSAX2Func endElement;
    charactersSAXFunc characters;
    xmlStructuredErrorFunc error;
    internalSubsetSAXFunc refuseDoctype;
};

// Fills `handler` for SAX2 with `content` and nothing that reads a document type or builds a
// tree.
void PrepareSaxHandler(xmlSAXHandler &handler, const SaxContent &content);

// Follows the markup of XML handed to it piece by piece, far enough to count the attributes of
// each start tag: an "=" outside quotes inside "<name ...>". Comments, declarations and end tags
// are passed over; a comment holding a ">" can only make the count larger, never let an element
// through unchecked.
class XmlAttributeLimit {
public:
    explicit XmlAttributeLimit(int most) : most_(most) {}
    // False once a start tag has had more than `most` attributes; the pieces after it are not
    // to be parsed.
    bool Pass(QByteArrayView piece);

private:
    enum class Markup { Text, TagStart, StartTag, Quoted, OtherTag };
    Markup markup_ = Markup::Text;
    char quote_ = 0;
    int attributes_ = 0;
    int most_;
};
