#pragma once
// Writes the catalogue as bibliographic records for union catalogues and other libraries:
// RUSMARC or MARC 21, in UTF-8, as ISO 2709 or MARCXML, each record built and written by YAZ.
// import-marc of the file gives back the same eight fields and the same fuller record.

#include "MarcCharset.h"
#include "catalogue/ImportTypes.h"
#include "catalogue/description/FullerRecord.h"
#include "catalogue/store/CatalogueAddress.h"

struct MarcExportOptions {
    MarcFlavour flavour = MarcFlavour::Rusmarc; // Rusmarc (UNIMARC written the same) or Marc21
    bool xml = false;                           // MARCXML instead of ISO 2709
    Progress progress;
};

// Returns the number of records written, in the order of entry, as the catalogue stood at one
// moment. Refuses to overwrite `path`; a file is opened read-only; a failure part way leaves no file behind.
int ExportMarc(const CatalogueAddress &catalogue, const QString &path, const MarcExportOptions &options = {});

// Catalogue records as MARC bytes, one after another; `key` becomes the record's 001. For
// MARCXML the first record opens the <collection> and Finish() closes it.
class MarcRecordWriter {
public:
    explicit MarcRecordWriter(const MarcExportOptions &options);
    ~MarcRecordWriter();
    QByteArray Record(const BookValues &values, qint64 key, const FullerRecord &fuller = {});
    QByteArray Finish();

private:
    struct Handles;
    MarcExportOptions options_;
    Handles *handles_;
    bool started_ = false;
};
