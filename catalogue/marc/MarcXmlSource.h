#pragma once
// MARCXML files: a <collection> of <record> elements or one bare <record>, read record by
// record with libxml2's streaming reader (so a large file is never held as one tree) and each
// record handed to YAZ. External entities and the network are never touched.

#include "MarcSource.h"
#include "YazHandles.h"

#include <libxml/xmlreader.h>

class MarcXmlSource : public MarcSource {
public:
    MarcXmlSource(const QByteArray &bytes, const MarcReadOptions &options);
    bool Next(MarcReadItem &item) override;
    qint64 Position() const override;
    qint64 Size() const override { return bytes_.size(); }

private:
    bool nextRecordElement();
    void decode(MarcReadItem &item, xmlNode *record);
    static void collectError(void *self, xmlErrorPtr error);

    QByteArray bytes_;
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
};
