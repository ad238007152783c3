#pragma once
// MARCXML files: a <collection> of <record> elements or one bare <record>, read with libxml2's
// SAX parser fed a piece of the file at a time, each record built as its elements go by: a large
// file is never held as a tree, and a file of any size is read to its end. A document type
// declaration is refused (MARCXML has none, and its entities and default attributes cost
// gigabytes and hours), the network is never touched, and an element with more attributes than
// any MARCXML record has stops the reading before libxml2 spends minutes checking them for
// duplicates.

#include "MarcSource.h"
#include "catalogue/XmlSafety.h"

#include <deque>
#include <libxml/parser.h>
#include <memory>

class MarcXmlSource : public MarcSource {
public:
    MarcXmlSource(const QByteArray &bytes, const MarcReadOptions &options);
    bool Next(MarcReadItem &item) override;
    qint64 Position() const override { return fed_; }
    qint64 Size() const override { return bytes_.size(); }

    // More attributes than this on one element end the reading.
    static constexpr int kMaxAttributes = 256;

private:
    // Hands the parser the next piece of the file; false once all of it is read or the
    // reading has stopped.
    bool feed();
    QString failure() const;
    int line() const;

    // The parser's calls, with `self` the source.
    static void startElement(void *self, const xmlChar *name, const xmlChar *prefix, const xmlChar *uri,
                             int namespaces, const xmlChar **namespaceList, int attributeCount, int defaulted,
                             const xmlChar **attributes);
    static void endElement(void *self, const xmlChar *name, const xmlChar *prefix, const xmlChar *uri);
    static void characters(void *self, const xmlChar *text, int length);
    static void collectError(void *self, xmlErrorPtr error);
    static void refuseDoctype(void *self, const xmlChar *name, const xmlChar *externalId,
                              const xmlChar *systemId);

    void startRecord();
    void finishRecord();

    const QByteArray bytes_; // read through const access only: often the file's mapping
    qint64 fed_ = 0;         // bytes handed to the parser
    MarcReadOptions options_;
    struct ParserDeleter {
        void operator()(xmlParserCtxtPtr parser) const;
    };
    // Owned, so a constructor that refuses the file frees it too.
    std::unique_ptr<xmlParserCtxt, ParserDeleter> parser_;
    bool ended_ = false;    // all bytes fed, or the reading stopped
    bool reported_ = false; // the failure that stopped the reading was handed out
    QString rootName_;
    QString error_;
    int errorLine_ = 0;

    // The record being read, and those read and not yet handed out.
    std::deque<MarcReadItem> ready_;
    MarcReadItem current_;
    int number_ = 0;
    int depth_ = 0;       // of elements open
    int recordDepth_ = 0; // of the open <record>, 0 when none is
    bool leaderSeen_ = false;
    bool broken_ = false; // a field without its tag, a subfield without its code
    enum class Text { None, Leader, Control, Subfield };
    Text text_ = Text::None;
    QByteArray textBytes_;

    XmlAttributeLimit attributeLimit_{kMaxAttributes};
    bool tooManyAttributes_ = false;
    int doctypeLine_ = 0; // where a document type declaration stopped the reading
};
