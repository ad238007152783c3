#pragma once
// What every XML reader of the MARC code shares against hostile input: libxml2's SAX handlers
// set up so that a document type declaration stops the reading where it starts (nothing of it
// is read, so no entity is expanded and no default attribute added), and a count of each start
// tag's attributes kept ahead of the parser, since libxml2 checks each attribute against all
// before it and 200 000 of them on one element take minutes.

#include <QByteArrayView>
#include <libxml/parser.h>

// Fills `handler` for SAX2 with libxml2's own handlers for nothing but the document's content:
// the caller sets its element and text handlers; `refuseDoctype` is called at a <!DOCTYPE> and
// is expected to stop the parser.
void PrepareSaxHandler(xmlSAXHandler &handler, internalSubsetSAXFunc refuseDoctype);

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
