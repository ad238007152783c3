#include "MarcImport.h"

#include "MarcMapping.h"
#include "YazHandles.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a name that is not a regular file stands for, in the tool's language.
QString fileKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return Tr(Msg::MarcFileKindPipe);
    if (S_ISDIR(mode))
        return Tr(Msg::MarcFileKindFolder);
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Tr(Msg::MarcFileKindDevice);
    if (S_ISSOCK(mode))
        return Tr(Msg::MarcFileKindSocket);
    return Tr(Msg::MarcFileKindOther);
}

// Only a regular file has an end to read up to: a named pipe waits for a writer and
// /dev/zero never ends. Links are followed, as opening the name would.
void requireRegularFile(const QString &path, const struct stat &status)
{
    if (!S_ISREG(status.st_mode))
        throw Exception(Tr(Msg::MarcNotAFile).arg(path, fileKind(status.st_mode)));
}

void requireRegularFile(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        requireRegularFile(path, status);
    // Else opening the file says why it cannot be read.
}

// The file's bytes, mapped rather than copied where the system allows: exports of whole
// catalogues run to hundreds of megabytes. The file is opened without waiting (a pipe put in
// its place since it was first looked at would block) and checked again once open.
class MarcFile {
public:
    explicit MarcFile(const QString &path) : file_(path)
    {
        if (!file_.exists())
            throw Exception(Tr(Msg::FileMissing).arg(path));
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            throw Exception(Tr(Msg::CannotRead).arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            requireRegularFile(path, status);
        }
        if (!file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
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
    Importer(const CatalogueAddress &catalogue, const MarcImportOptions &options)
        : options_(options), writer_(catalogue), intake_(writer_, intakeOptions(options))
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
            const auto where = [&] { return PlaceOf(path, item).Text(); };
            for (const QString &remark : item.remarks)
                result_.notes.push_back({where(), remark});
            if (!item.failure.isEmpty())
                leaveOut(where(), item.failure);
            else if (options_.kept)
                keep(PlaceOf(path, item), MapRecord(item.record, item.flavour), fullerRecord(item, path));
            else
                add(where, MapRecord(item.record, item.flavour), fullerRecord(item, path));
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
    static IntakeOptions intakeOptions(const MarcImportOptions &options)
    {
        IntakeOptions intake = options.intake;
        intake.checkOnly = intake.checkOnly || options.kept;
        return intake;
    }

    // A record kept for storing later, fitted now as it will be stored then.
    void keep(const RecordPlace &where, const BookValues &values, const FullerRecord &fuller)
    {
        IncomingRecord decided;
        if (add([&] { return where.Text(); }, values, fuller, &decided)) {
            decided.where = where;
            options_.kept->push_back(std::move(decided));
        }
    }

    // A record that does not say whose it is (no 003) is the file's: importing the same file
    // again finds each of its records by its 001.
    static FullerRecord fullerRecord(const MarcReadItem &item, const QString &path)
    {
        FullerRecord fuller = MapFullerRecord(item.record, item.flavour);
        if (fuller.source.isEmpty() && !fuller.sourceId.isEmpty())
            fuller.source = QFileInfo(path).fileName();
        return fuller;
    }

    void leaveOut(const QString &where, const QString &reason)
    {
        if (!options_.skipBadRecords)
            throw Exception(QStringLiteral("%1: %2").arg(where, reason));
        result_.skipped.push_back({where, reason});
    }

    // True when the record is (or, checking only, would be) stored.
    template <typename Where>
    bool add(const Where &where, const BookValues &values, const FullerRecord &fuller,
             IncomingRecord *decided = nullptr)
    {
        QString refusal;
        notes_.clear();
        BookValues fitted;
        const BookIntake::Outcome outcome =
            intake_.Add(values, fuller, notes_, refusal, decided, options_.stored ? &fitted : nullptr);
        tally(where, outcome, refusal);
        if (outcome == BookIntake::Outcome::Added && options_.stored)
            options_.stored(fitted);
        return outcome == BookIntake::Outcome::Added;
    }

    // The intake's notes and outcome for one record, in the result.
    template <typename Where>
    void tally(const Where &where, BookIntake::Outcome outcome, const QString &refusal)
    {
        for (const QString &note : notes_)
            result_.notes.push_back({where(), note});
        switch (outcome) {
        case BookIntake::Outcome::Added:
            ++result_.imported;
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

MarcImportResult ImportMarc(const CatalogueAddress &catalogue, const QStringList &files,
                            const MarcImportOptions &options)
{
    if (!options.read.charset.isEmpty() && !OpenToUtf8(options.read.charset))
        throw Exception(Tr(Msg::UnknownEncoding).arg(options.read.charset));
    for (const QString &path : files)
        requireRegularFile(path);
    Importer importer(catalogue, options);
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
