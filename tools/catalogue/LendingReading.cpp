/*
 * Gives the lending commands their shared groundwork: text in the user's language, the day to work
 * with, a checked output name and one reading of readers, loans and accounts. The reading opens no
 * transaction of its own, so a command must begin one first and keep it until its work is done.
 */
#include "LendingReading.h"

#include "AccountsReading.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/store/StoredAccounts.h"

#include <QFileInfo>

QString LendingText(const char *english, const char *russian)
{
    return QString::fromUtf8(CurrentLanguage() == Language::Russian ? russian : english);
}

LendingSnapshot ReadLendingSnapshot(CatalogueStore &store)
{
    LendingStore &lending = store.Lending();
    // Asked before the first read, so a role without the right gets this explanation and no data.
    if (!lending.MayLend())
        throw Exception(
            LendingText("the role %1 may not read or change readers and loans: they are personal data, "
                        "open to the librarian role only; nothing was read or stored",
                        "роль %1 не может читать и менять читателей и выдачи: это личные данные, они "
                        "доступны только роли librarian; ничего не прочитано и не сохранено")
                .arg(store.UserName()));
    return {lending.Readers(), lending.Loans(), ReadAccountsInTransaction(store)};
}

QDate LendingDay(const CommandLine &line)
{
    return line.date.isEmpty() ? QDate::currentDate() : RequiredDate(line, "--date", line.date);
}

RegisterFormat LendingOutput(const CommandLine &line, const QString &out, bool anyFormat)
{
    const std::optional<RegisterFormat> format = RegisterFormatOf(out);
    if (!format)
        throw EUsage(Tr(Msg::RegisterFormatUnknown).arg(out));
    if (!anyFormat && *format != RegisterFormat::Csv)
        throw EUsage(LendingText("%1: %2 writes a CSV file, whose name ends in .csv",
                                 "%1: команда %2 записывает файл "
                                 "CSV, его имя оканчивается на .csv")
                         .arg(out, line.command));
    // exists() follows links and is false for a link whose target is gone; isSymLink() catches
    // that case, so a dangling link is refused too.
    if (QFileInfo::exists(out) || QFileInfo(out).isSymLink())
        throw Exception(Tr(Msg::FileExists).arg(out));
    return *format;
}
