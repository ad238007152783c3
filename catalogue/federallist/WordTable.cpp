/*
 * Pulls the rows of Word tables out of document.xml with a streaming parser, without building a
 * tree of it. ReadWordTableRows feeds the XML in pieces, each first measured by TagLengthCheck;
 * libxml2 then calls the handlers, which share one TableReader. startElement and endElement track
 * where the reading stands, characters gathers text while inside a cell, and a finished cell is
 * added to the last row. A handler that meets something unacceptable records a refusal and stops
 * the parser, and ReadWordTableRows turns that into an exception once libxml2 has returned.
 */
#include "WordTable.h"

#include "catalogue/XmlSafety.h"

#include "ListFile.h"
#include "platform/failure/Exception.h"

#include <cstring>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <memory>

namespace {

constexpr char kWordNamespace[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Fits the int length that xmlParseChunk takes, and lets the reading end between pieces after a
// refusal.
constexpr qsizetype kPiece = 256 * 1024;

// The null check matters for namespaces: libxml2 passes a null URI for an element that has none.
bool is(const xmlChar *name, const char *wanted)
{
    return name && std::strcmp(reinterpret_cast<const char *>(name), wanted) == 0;
}

// Where the reading stands; the parser's handlers reach it through the parser's _private.
struct TableReader {
    std::vector<ListRow> rows;
    QString refusal;  // why the reading stopped, set once
    QString xmlError; // libxml2's own words for the first fatal error
    int xmlErrorLine = 0;
    int depth = 0;
    int tableDepth = 0; // of w:tbl elements open; rows and cells count at the outermost only
    bool inCell = false;
    bool inText = false; // inside a w:t of a cell
    // Text of the open outermost cell so far; endElement adds it, trimmed, to the last row.
    QString cell;

    // Keeps the first reason and stops the parser. Handlers report this way instead of throwing,
    // because an exception would have to unwind through libxml2's C code.
    void refuse(xmlParserCtxtPtr parser, const QString &reason)
    {
        if (refusal.isEmpty())
            refusal = reason;
        xmlStopParser(parser);
    }
};

// Works because the parser is created without user data, in which case libxml2 hands its own
// context to the handlers.
TableReader *readerOf(void *parser)
{
    return static_cast<TableReader *>(static_cast<xmlParserCtxtPtr>(parser)->_private);
}

// The namespace is compared, not the prefix, so a document may bind a prefix other than w: to it.
bool isWord(const xmlChar *uri)
{
    return is(uri, kWordNamespace);
}

// Adds no leading or doubled blank: a w:br right before the end of its paragraph gives one space,
// not two.
void appendSpace(QString &text)
{
    if (!text.isEmpty() && !text.endsWith(u' '))
        text += u' ';
}

// Rows and cells are recognised at table depth 1, but a w:t is accepted anywhere in an open cell,
// so the text of a nested table becomes part of the outer cell around it.
void startElement(void *parser, const xmlChar *name, const xmlChar *, const xmlChar *uri, int,
                  const xmlChar **, int, int, const xmlChar **)
{
    TableReader *r = readerOf(parser);
    // Counted before the namespace test, as endElement also does; counting on one side for Word
    // elements alone would make the depth drift. Level 128 passes, 129 is refused.
    if (++r->depth > kMaxXmlDepth)
        return r->refuse(static_cast<xmlParserCtxtPtr>(parser),
                         QStringLiteral("элементы XML вложены глубже %1 уровней").arg(kMaxXmlDepth));
    if (!isWord(uri))
        return;
    if (is(name, "tbl")) {
        ++r->tableDepth;
    } else if (r->tableDepth == 1 && is(name, "tr")) {
        if (int(r->rows.size()) >= kMaxListRows)
            return r->refuse(
                static_cast<xmlParserCtxtPtr>(parser),
                QStringLiteral("в таблице больше %1 строк, столько записей в Федеральном списке нет")
                    .arg(kMaxListRows));
        // The row number runs on from one table of the document to the next, because rows is not
        // reset between them.
        r->rows.push_back(ListRow{{}, int(r->rows.size()) + 1});
    } else if (r->tableDepth == 1 && is(name, "tc") && !r->rows.empty()) {
        // Set only when a row exists, which is what lets endElement use rows.back() without a
        // check of its own.
        r->inCell = true;
        r->cell.clear();
    } else if (r->inCell && is(name, "t")) {
        r->inText = true;
    } else if (r->inCell && (is(name, "tab") || is(name, "br") || is(name, "cr"))) {
        appendSpace(r->cell);
    }
}

// Paragraph ends become blanks, and the cell's end trims the last one: paragraphs "А" and "Б" give
// "А ", then "А Б ", and finally "А Б".
void endElement(void *parser, const xmlChar *name, const xmlChar *, const xmlChar *uri)
{
    TableReader *r = readerOf(parser);
    --r->depth;
    if (!isWord(uri))
        return;
    if (is(name, "tbl")) {
        --r->tableDepth;
    } else if (r->tableDepth == 1 && is(name, "tc") && r->inCell) {
        r->rows.back().cells.append(r->cell.trimmed());
        r->inCell = false;
    } else if (is(name, "t")) {
        r->inText = false;
    } else if (r->inCell && is(name, "p")) {
        appendSpace(r->cell);
    }
}

void characters(void *parser, const xmlChar *text, int length)
{
    TableReader *r = readerOf(parser);
    if (!r->inText)
        return;
    // libxml2 may deliver one run of text in several calls, so the pieces are appended and the cap
    // is applied to the cell's total.
    r->cell += QString::fromUtf8(reinterpret_cast<const char *>(text), length);
    if (r->cell.size() > kMaxEntryCharacters)
        r->refuse(static_cast<xmlParserCtxtPtr>(parser),
                  QStringLiteral("ячейка таблицы (строка %1) длиннее %2 знаков, таких записей в Федеральном "
                                 "списке нет")
                      .arg(r->rows.size())
                      .arg(kMaxEntryCharacters));
}

// A DOCTYPE is where entities are declared (a "billion laughs" among them): the list needs
// none, so the reading stops at its name, before any declaration is read.
void internalSubset(void *parser, const xmlChar *, const xmlChar *, const xmlChar *)
{
    readerOf(parser)->refuse(
        static_cast<xmlParserCtxtPtr>(parser),
        QStringLiteral("XML документа содержит объявление DOCTYPE (сущности), которого в "
                       "документах DOCX не бывает"));
}

void entityDeclaration(void *parser, const xmlChar *, int, const xmlChar *, const xmlChar *, xmlChar *)
{
    readerOf(parser)->refuse(
        static_cast<xmlParserCtxtPtr>(parser),
        QStringLiteral("XML документа объявляет сущности, которых в документах DOCX не бывает"));
}

// Called for references left unexpanded, since entity substitution is not switched on. Predefined
// ones such as &amp; arrive through characters and are read as plain text.
void reference(void *parser, const xmlChar *)
{
    readerOf(parser)->refuse(
        static_cast<xmlParserCtxtPtr>(parser),
        QStringLiteral("XML документа ссылается на сущность, которых в документах DOCX не бывает"));
}

void collectError(void *parser, xmlErrorPtr error)
{
    TableReader *r = readerOf(parser);
    // Warnings are passed over, and the first error is kept because later ones are often its
    // consequences.
    if (!error || error->level < XML_ERR_ERROR || !r->xmlError.isEmpty())
        return;
    r->xmlError = QString::fromUtf8(error->message).trimmed();
    r->xmlErrorLine = error->line;
}

// The length of the longest piece of markup ("<" to ">", quotes honoured) is capped before
// libxml2 sees it: the parser checks an element's attributes against each other, which takes
// minutes on a tag of a million attributes.
class TagLengthCheck {
public:
    // The state carries over between calls, so a tag cut by a piece boundary is measured whole;
    // pieces must go in order to one instance. Up to 65536 bytes after the "<" pass, the next one
    // fails.
    bool Passes(const char *p, const char *end)
    {
        for (; p < end; ++p) {
            const char c = *p;
            if (!inTag_) {
                inTag_ = c == '<';
                length_ = 0;
                continue;
            }
            if (++length_ > kMaxTagBytes)
                return false;
            if (quote_) {
                // Only the mark that opened the quotes closes them, so the ">" in a="1>0" does not
                // end the tag.
                quote_ = c == quote_ ? 0 : quote_;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '>') {
                inTag_ = false;
            }
        }
        return true;
    }

private:
    bool inTag_ = false;
    char quote_ = 0;
    int length_ = 0;
};

struct ParserDeleter {
    void operator()(xmlParserCtxtPtr parser) const
    {
        // xmlFreeParserCtxt does not free the document, so it goes first, while the context still
        // points to it.
        if (parser->myDoc)
            xmlFreeDoc(parser->myDoc);
        xmlFreeParserCtxt(parser);
    }
};

} // namespace

// XML without a table gives no rows and no exception here; EntriesOfRows is what refuses an empty
// result.
std::vector<ListRow> ReadWordTableRows(const QByteArray &documentXml, const QString &fileName)
{
    xmlSAXHandler handler;
    PrepareSaxHandler(handler, {&startElement, &endElement, &characters, &collectError, &internalSubset});
    // Blanks between elements carry nothing of the list; entities are refused with the reason.
    handler.ignorableWhitespace = nullptr;
    handler.entityDecl = &entityDeclaration;
    handler.reference = &reference;

    // Declared before the parser so that it is destroyed after it: _private points here.
    TableReader reader;
    const std::unique_ptr<xmlParserCtxt, ParserDeleter> parser(
        xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr));
    if (!parser)
        throw Exception(
            QStringLiteral("Файл «%1» не прочитан: не хватило памяти для разбора XML.").arg(fileName));
    parser->_private = &reader;
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET);

    TagLengthCheck tags;
    qsizetype fed = 0;
    // The body runs once even for an empty document, so the parser is told that the input has
    // ended and can report it. The last piece carries the terminate flag.
    do {
        const qsizetype size = std::min(kPiece, documentXml.size() - fed);
        const char *piece = documentXml.constData() + fed;
        // The piece is measured before the parser sees it. No handler is running here, so the
        // reason is set directly and leaving the loop is enough.
        if (!tags.Passes(piece, piece + size)) {
            reader.refusal = QStringLiteral("тег XML длиннее %1 КБ, таких в документах DOCX не бывает")
                                 .arg(kMaxTagBytes / 1024);
            break;
        }
        fed += size;
        xmlParseChunk(parser.get(), piece, int(size), fed == documentXml.size());
    } while (fed < documentXml.size() && reader.refusal.isEmpty() && parser->wellFormed &&
             !parser->disableSAX);

    // Tested before wellFormed: the parse was stopped midway, so the rows are incomplete whatever
    // that flag says.
    if (!reader.refusal.isEmpty())
        throw Exception(QStringLiteral("Файл «%1» не прочитан: %2. Загрузите список, опубликованный "
                                       "Министерством юстиции.")
                            .arg(fileName, reader.refusal));
    if (!parser->wellFormed)
        throw Exception(
            QStringLiteral("Файл «%1» не прочитан: XML документа испорчен (%2, строка %3). Скачайте "
                           "список заново.")
                .arg(fileName, reader.xmlError.isEmpty() ? QStringLiteral("?") : reader.xmlError)
                .arg(reader.xmlErrorLine));
    // A member of a local object is not moved implicitly on return; without std::move the rows
    // would be copied.
    return std::move(reader.rows);
}
