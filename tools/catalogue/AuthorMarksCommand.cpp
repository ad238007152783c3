// author-marks: the author marks of a whole catalogue filled from the library's author table.

#include "Commands.h"

#include "catalogue/CatalogueConfig.h"
#include "catalogue/ImportTypes.h"
#include "catalogue/LibraryAuthorTable.h"
#include "catalogue/Messages.h"
#include "catalogue/backup/CatalogueBackup.h"
#include "catalogue/description/AuthorMarkFilling.h"
#include "catalogue/store/CatalogueAddress.h"
#include "catalogue/store/CatalogueStore.h"

#include <QDir>
#include <QFileInfo>

// Finds the author table by folder: the given folder itself, or the one that holds the given file.
// A server address has no folder to look in, so the result is null.
std::shared_ptr<const AuthorTable> AuthorTableFor(const QString &given)
{
    if (CatalogueAddress(given).IsServer())
        return {};
    const QFileInfo info(given);
    return ReadLibraryAuthorTable(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

// Settles two things first, the catalogue to change and the folder whose author table to use, and
// reads the table before opening the store. Books that got no mark are listed with the reason.
int RunAuthorMarks(const CommandLine &line, Console &console)
{
    RequireUsage(line, 1, {"--all"});
    const QString &given = line.arguments[0];
    CatalogueAddress catalogue(given);
    QString folder;
    // Tested first because a program folder may lead to a server and still supply the author
    // table.
    if (QFileInfo(given).isDir()) {
        // A program folder: its catalogue as the program finds it, the server of its tomariy.conf
        // or its db.mdb.
        const ProgramCatalogue found = FindProgramCatalogue(given);
        catalogue =
            found.server.isEmpty() ? CatalogueAddress(found.file) : CatalogueAddress::Server(found.server);
        folder = QFileInfo(given).absoluteFilePath();
    } else if (catalogue.IsServer()) {
        // A bare server address names no folder and so no table; the server can be reached here
        // only through a program folder.
        throw EUsage(Tr(Msg::AuthorMarksServerNeedsFolder));
    } else {
        folder = QFileInfo(given).absolutePath();
    }
    const std::shared_ptr<const AuthorTable> table = ReadLibraryAuthorTable(folder);
    // Without a table nothing can be filled, so the command stops before the store is opened.
    if (!table)
        throw Exception(Tr(Msg::AuthorMarksNoTable).arg(QDir(folder).filePath(kCatalogueConfigFile)));

    const std::unique_ptr<CatalogueStore> store = OpenCatalogueStore(catalogue);
    const AuthorMarkFilling result = FillAuthorMarks(*store, *table, line.all);
    if (!result.unmarked.empty()) {
        std::vector<SkippedRow> rows;
        for (const UnmarkedBook &book : result.unmarked) {
            // The key fills %1 first, then author and title go in together. A title containing
            // "%2" is therefore left as it is.
            const QString which =
                QStringLiteral("Key %1 (%2 «%3»)").arg(book.key).arg(book.author, book.title);
            // A book without a heading gives nothing to look up; otherwise the heading is shown,
            // as the table has no entry for it.
            rows.push_back({which, book.heading.isEmpty() ? Tr(Msg::AuthorMarksNoHeading)
                                                          : Tr(Msg::AuthorMarksNoEntry).arg(book.heading)});
        }
        ListRows(console, Tr(Msg::AuthorMarksUnmarked).arg(result.unmarked.size()), rows);
    }
    console.out << Tr(Msg::AuthorMarksFilled)
                       .arg(QString::number(result.filled), catalogue.Text(), QString::number(result.kept),
                            QString::number(result.unmarked.size()))
                << Qt::endl;
    // Exit code 1 tells a script that some books still lack a mark, even when others were filled.
    return result.unmarked.empty() ? 0 : 1;
}
