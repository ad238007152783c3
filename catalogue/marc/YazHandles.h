#pragma once
// Owning handles for the YAZ objects the MARC code uses, so each is released on every path, and
// the conversion of a record that YAZ holds into our MarcRecord.

#include "MarcRecord.h"

#include <memory>
#include <yaz/marcdisp.h>
#include <yaz/wrbuf.h>
#include <yaz/yaz-iconv.h>

struct YazMarcDeleter {
    void operator()(yaz_marc_t mt) const { yaz_marc_destroy(mt); }
};
struct WrbufDeleter {
    void operator()(WRBUF w) const { wrbuf_destroy(w); }
};
struct IconvDeleter {
    void operator()(yaz_iconv_t cd) const { yaz_iconv_close(cd); }
};

using YazMarc = std::unique_ptr<std::remove_pointer_t<yaz_marc_t>, YazMarcDeleter>;
using Wrbuf = std::unique_ptr<std::remove_pointer_t<WRBUF>, WrbufDeleter>;
using YazIconv = std::unique_ptr<std::remove_pointer_t<yaz_iconv_t>, IconvDeleter>;

// A converter from `charset` to UTF-8, or null when neither YAZ nor iconv knows the name.
YazIconv OpenToUtf8(const QString &charset);

// A YAZ MARC handle set up for TakeYazRecord.
YazMarc NewYazMarc();

// The record YAZ holds in `mt` (made by NewYazMarc) as YAZ writes it out, through the converter
// set on `mt`, if any, with YAZ's remarks on what it had to mend or could not read. False when
// YAZ holds no record. `buffer` is scratch space, reused from record to record. With
// `utf8Checked` the caller has found the record's bytes valid UTF-8, so its text is not checked
// again.
struct YazRecord {
    MarcRecord record;
    QStringList remarks;
    bool validUtf8 = true; // false when some text was not UTF-8 and was replaced
};
bool TakeYazRecord(yaz_marc_t mt, WRBUF buffer, YazRecord &out, bool utf8Checked = false);
