#pragma once
// MARCXML files: a <collection> of <record> elements or one bare <record>, read record by
// record with libxml2's streaming reader (so a large file is never held as one tree, and a file
// of any size is read to its end) and each record handed to YAZ. External entities and the
// network are never touched, and an element with more attributes than any MARCXML record has
// stops the reading before libxml2 spends minutes checking them for duplicates.

#include "MarcSource.h"
#include "YazHandles.h"

#include <libxml/xmlreader.h>

class MarcXmlSource : public MarcSource {
public:
    MarcXmlSource(const QByteArray &bytes, const MarcReadOptions &options);
    bool Next(MarcReadItem &item) override;
    qint64 Position() const override;
    qint64 Size() const override { return bytes_.size(); }

    // More attributes than this on one element end the reading.
    static constexpr int kMaxAttributes = 256;

private:
    // Hands libxml2 the bytes a piece at a time, counting the attributes of each start tag.
    static int readInput(void *self, char *buffer, int length);
    bool countAttributes(QByteArrayView piece);
    QString failure(int line) const;
    bool nextRecordElement();
    void decode(MarcReadItem &item, xmlNode *record);
    static void collectError(void *self, xmlErrorPtr error);

    const QByteArray bytes_; // read through const access only: often the file's mapping
    qint64 fed_ = 0;         // bytes handed to libxml2
    MarcReadOptions options_;
    struct ReaderDeleter {
        void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
    };
    // Owned, so a constructor that refuses the file frees it too.
    std::unique_ptr<xmlTextReader, ReaderDeleter> owner_;
    xmlTextReaderPtr reader_ = nullptr;
    YazMarc marc_;
    Wrbuf buffer_;
    int number_ = 0;
    bool ended_ = false;
    bool skipSubtree_ = false;
    QString error_;
    int errorLine_ = 0;
    // Where the scan of the markup stands between two pieces of input.
    enum class Markup { Text, TagStart, StartTag, Quoted, OtherTag };
    Markup markup_ = Markup::Text;
    char quote_ = 0;
    int attributes_ = 0;
    bool tooManyAttributes_ = false;
};
