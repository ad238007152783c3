#include "MarcImport.h"

#include "MarcMapping.h"
#include "YazHandles.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/maintenance/Messages.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The file's bytes, mapped rather than copied where the system allows: exports of whole
// catalogues run to hundreds of megabytes.
class MarcFile {
public:
    explicit MarcFile(const QString &path) : file_(path)
    {
        if (!file_.exists())
            throw Exception(Tr(Msg::FileMissing).arg(path));
        if (!file_.open(QIODevice::ReadOnly))
            throw Exception(Tr(Msg::CannotRead).arg(path, file_.errorString()));
        if (file_.size() > 0)
            if (uchar *mapped = file_.map(0, file_.size()))
                bytes_ = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file_.size());
        if (bytes_.isNull())
            bytes_ = file_.readAll();
        if (file_.error() != QFileDevice::NoError)
            throw Exception(Tr(Msg::CannotRead).arg(path, file_.errorString()));
    }
    const QByteArray &Bytes() const { return bytes_; }

private:
    QFile file_;
    QByteArray bytes_;
};

class Importer {
public:
    Importer(const QString &cataloguePath, const MarcImportOptions &options)
        : options_(options), writer_(cataloguePath), intake_(writer_, options.intake)
    {
    }

    void ImportFile(const QString &path, qint64 doneBefore, qint64 total)
    {
        const MarcFile file(path);
        std::unique_ptr<MarcSource> source;
        try {
            source = OpenMarcSource(file.Bytes(), options_.read);
        } catch (const Exception &refused) {
            throw Exception(QStringLiteral("%1: %2").arg(path, refused.Message()));
        }
        MarcReadItem item;
        while (source->Next(item)) {
            // The record's place is written out only for what is reported of it.
            const auto where = [&] { return QStringLiteral("%1: %2").arg(path, WhereIs(item)); };
            for (const QString &remark : item.remarks)
                result_.notes.push_back({where(), remark});
            if (!item.failure.isEmpty())
                leaveOut(where(), item.failure);
            else
                add(where, MapRecord(item.record, item.flavour));
            if (options_.progress)
                options_.progress(doneBefore + source->Position(), total);
        }
    }

    MarcImportResult Finish()
    {
        if (!options_.dryRun)
            writer_.Commit();
        return result_;
    }

private:
    void leaveOut(const QString &where, const QString &reason)
    {
        if (!options_.skipBadRecords)
            throw Exception(QStringLiteral("%1: %2").arg(where, reason));
        result_.skipped.push_back({where, reason});
    }

    template <typename Where>
    void add(const Where &where, const BookValues &values)
    {
        QString refusal;
        notes_.clear();
        const BookIntake::Outcome outcome = intake_.Add(values, notes_, refusal);
        for (const QString &note : notes_)
            result_.notes.push_back({where(), note});
        switch (outcome) {
        case BookIntake::Outcome::Added:
            ++result_.imported;
            if (options_.stored)
                options_.stored(CutToColumns(values));
            break;
        case BookIntake::Outcome::Duplicate:
            ++result_.duplicates;
            break;
        case BookIntake::Outcome::Refused:
            leaveOut(where(), refusal);
            break;
        }
    }

    MarcImportOptions options_;
    CatalogueWriter writer_;
    BookIntake intake_;
    MarcImportResult result_;
    QStringList notes_;
};

} // namespace

MarcImportResult ImportMarc(const QString &cataloguePath, const QStringList &files,
                            const MarcImportOptions &options)
{
    if (!options.read.charset.isEmpty() && !OpenToUtf8(options.read.charset))
        throw Exception(Tr(Msg::UnknownEncoding).arg(options.read.charset));
    Importer importer(cataloguePath, options);
    qint64 total = 0;
    for (const QString &path : files)
        total += QFileInfo(path).size();
    qint64 done = 0;
    for (const QString &path : files) {
        importer.ImportFile(path, done, total);
        done += QFileInfo(path).size();
    }
    return importer.Finish();
}
