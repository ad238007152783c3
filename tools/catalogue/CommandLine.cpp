#include "CommandLine.h"

#include "catalogue/ImportTypes.h"
#include "catalogue/Messages.h"
#include "catalogue/server/ServerCatalogue.h"

namespace {

// An option with a value takes it from "--name=value" or from the next word.
QString valueOf(const QString &word, const QString &name, const QStringList &words, int &i)
{
    if (word.size() > name.size())
        return word.mid(name.size() + 1);
    if (i + 1 >= words.size())
        throw EUsage(Tr(Msg::OptionNeedsValue).arg(name));
    return words[++i];
}

bool isOption(const QString &word, const QString &name)
{
    return word == name || word.startsWith(name + u'=');
}

} // namespace

CommandLine ParseCommandLine(const QStringList &words)
{
    CommandLine line;
    line.command = words.value(0);
    bool optionsEnded = false;
    for (int i = 1; i < words.size(); ++i) {
        const QString &word = words[i];
        // After "--" every word is a file, so a file whose name starts with "--" can be named.
        if (!optionsEnded && word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !word.startsWith(QLatin1String("--"))) {
            line.arguments.append(word);
            continue;
        }
        const QString name = word.section(u'=', 0, 0);
        line.optionsGiven.append(name);
        if (isOption(word, QStringLiteral("--map")))
            line.maps.append(valueOf(word, name, words, i));
        else if (isOption(word, QStringLiteral("--encoding")))
            line.encoding = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--table")))
            line.table = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--keep")))
            line.keep = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--folder")))
            line.folder = valueOf(word, name, words, i);
        else if (word == QLatin1String("--skip-bad-rows"))
            line.skipBadRows = true;
        else if (word == QLatin1String("--bom"))
            line.byteOrderMark = true;
        else if (word == QLatin1String("--all-fields"))
            line.allFields = true;
        else if (word == QLatin1String("--cut"))
            line.cut = true;
        else if (isOption(word, QStringLiteral("--format")))
            line.format = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--charset")))
            line.charset = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--server"))) {
            if (line.serverPosition < 0)
                line.serverPosition = int(line.arguments.size());
            line.servers.append(valueOf(word, name, words, i));
        } else if (isOption(word, QStringLiteral("--isbn-file")))
            line.isbnFile = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--isbn")))
            line.isbns.append(valueOf(word, name, words, i));
        else if (isOption(word, QStringLiteral("--fetch")))
            line.fetchTargets.append(valueOf(word, name, words, i));
        else if (isOption(word, QStringLiteral("--timeout")))
            line.timeout = valueOf(word, name, words, i);
        else if (word == QLatin1String("--strict"))
            line.strict = true;
        else if (word == QLatin1String("--allow-duplicates"))
            line.allowDuplicates = true;
        else if (word == QLatin1String("--skip-bad-records"))
            line.skipBadRecords = true;
        else if (word == QLatin1String("--xml"))
            line.xml = true;
        else if (isOption(word, QStringLiteral("--key")))
            line.keys.append(valueOf(word, name, words, i));
        else if (isOption(word, QStringLiteral("--since-key")))
            line.sinceKey = valueOf(word, name, words, i);
        else if (word == QLatin1String("--a4"))
            line.a4 = true;
        else if (word == QLatin1String("--all"))
            line.all = true;
        else if (isOption(word, QStringLiteral("--sheet")))
            line.sheet = valueOf(word, name, words, i);
        else if (word == QLatin1String("--calibration"))
            line.calibration = true;
        else if (isOption(word, QStringLiteral("--offset")))
            line.offset = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--kind")))
            line.kind = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--start")))
            line.start = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--batch")))
            line.batch = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--dpi")))
            line.dpi = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--title")))
            line.title = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--group")))
            line.group = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--date")))
            line.date = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--source")))
            line.source = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--document")))
            line.document = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--reason")))
            line.reason = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--note")))
            line.note = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--year")))
            line.year = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--first-inventory")))
            line.firstInventory = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--from")))
            line.from = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--to")))
            line.to = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--since")))
            line.since = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--fund")))
            line.fund = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--place")))
            line.place = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--inventory"))) {
            // The numbers after it, up to the next option: "--inventory 17 18 19".
            line.inventories.append(valueOf(word, name, words, i));
            while (i + 1 < words.size() && !words[i + 1].startsWith(QLatin1String("--")))
                line.inventories.append(words[++i]);
        } else if (isOption(word, QStringLiteral("--reader")))
            line.readerCard = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--copy")))
            line.copyBarcode = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--due")))
            line.due = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--override")))
            line.override = valueOf(word, name, words, i);
        else if (isOption(word, QStringLiteral("--class")))
            line.readerClass = valueOf(word, name, words, i);
        else if (word == QLatin1String("--out-only"))
            line.outOnly = true;
        else if (word == QLatin1String("--textbooks"))
            line.textbooks = true;
        else if (word == QLatin1String("--off-balance"))
            line.offBalance = true;
        else
            throw EUsage(Tr(Msg::UnknownOption).arg(line.command, name));
    }
    return line;
}

namespace {

void requireOptions(const CommandLine &line, std::initializer_list<const char *> options)
{
    for (const QString &given : line.optionsGiven) {
        bool allowed = false;
        for (const char *option : options)
            allowed = allowed || given == QLatin1String(option);
        if (!allowed)
            throw EUsage(Tr(Msg::UnknownOption).arg(line.command, given));
    }
}

} // namespace

void RequireUsage(const CommandLine &line, int count, std::initializer_list<const char *> options)
{
    requireOptions(line, options);
    if (line.arguments.size() != count)
        throw EUsage(Tr(Msg::WrongArgumentCount).arg(line.command));
}

void RequireUsageAtLeast(const CommandLine &line, int minimum, std::initializer_list<const char *> options)
{
    requireOptions(line, options);
    if (line.arguments.size() < minimum)
        throw EUsage(Tr(Msg::WrongArgumentCount).arg(line.command));
}

void PlaceCatalogueServer(CommandLine &line)
{
    if (line.servers.isEmpty())
        return;
    if (line.servers.size() > 1)
        throw EUsage(Tr(Msg::ServerOptionTwice).arg(line.command));
    // copy FROM TO takes it where it stood, restore BACKUP CATALOGUE last, the others first.
    int at = 0;
    if (line.command == QLatin1String("copy"))
        at = line.serverPosition;
    else if (line.command == QLatin1String("restore"))
        at = int(line.arguments.size());
    line.arguments.insert(at, ServerAddress(line.servers[0]));
    line.servers.clear();
    line.optionsGiven.removeAll(QStringLiteral("--server"));
}
