/*
 * Turns the glabels XML templates of one folder into label sheets measured in millimetres, and
 * finds a sheet by name. Paper sizes are read first, because a template may give its page only as
 * a paper id. Templates that borrow another's geometry are resolved once all files are read. The
 * functions that read a template and its label share one QXmlStreamReader, and each must leave it
 * at the end of the element it was called on.
 */
#include "GlabelsTemplates.h"

#include "platform/failure/Exception.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

// A length as glabels writes it: a number and a unit (pt, mm, cm, in, pc); points without one.
double millimetres(const QString &text, bool *ok)
{
    // A sign, an exponent or an unlisted unit makes the whole text fail; ".5in" matches, "5." does
    // not.
    static const QRegularExpression length(
        QStringLiteral("^\\s*([0-9]*\\.?[0-9]+)\\s*(pt|mm|cm|in|pc)?\\s*$"));
    const QRegularExpressionMatch match = length.match(text);
    *ok = match.hasMatch();
    if (!*ok)
        return 0;
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    if (unit == u"mm")
        return value;
    if (unit == u"cm")
        return value * 10;
    if (unit == u"in")
        return value * 25.4;
    // Six picas to the inch.
    if (unit == u"pc")
        return value * 25.4 / 6;
    // 72 points to the inch: "180pt" gives 180 × 25.4 / 72 = 63.5 mm.
    return value * 25.4 / 72;
}

// A missing attribute counts as 0 and is no failure. The flag is only ever cleared here, so a
// caller sets it to true once, reads several attributes and checks it at the end.
double attributeLength(const QXmlStreamAttributes &attributes, const char *name, bool *ok)
{
    const QString value = attributes.value(QLatin1String(name)).toString();
    bool read = false;
    const double length = millimetres(value.isEmpty() ? QStringLiteral("0") : value, &read);
    *ok = *ok && read;
    return length;
}

using PaperSizes = QHash<QString, QSizeF>;

PaperSizes readPaperSizes(const QString &folder)
{
    PaperSizes sizes;
    QFile file(QDir(folder).filePath(QStringLiteral("paper-sizes.xml")));
    // Without the file the table is empty: templates that name a paper then get an empty page and
    // are dropped, while those giving their own size still work.
    if (!file.open(QIODevice::ReadOnly))
        return sizes;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Paper-size")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        bool ok = true;
        const QSizeF size(attributeLength(a, "width", &ok), attributeLength(a, "height", &ok));
        if (ok)
            sizes.insert(a.value(QLatin1String("id")).toString(), size);
    }
    return sizes;
}

// One <Template>: its page and its first label's size and grids. The page is "Other" with its own
// size, or a named paper size.
struct TemplateReading {
    LabelSheet sheet;
    QString brand, part, equiv;
    // Set only for a template with complete geometry of its own. It is not consulted for one with
    // an equivalent, which takes its sheet from there.
    bool usable = false;
};

// Whichever way it returns, the reader stands at the label's end tag, as the caller's loop over
// sibling elements requires.
void readLabel(QXmlStreamReader &xml, TemplateReading &reading)
{
    const QXmlStreamAttributes a = xml.attributes();
    bool ok = true;
    if (xml.name() == u"Label-rectangle" || xml.name() == u"Label-ellipse")
        reading.sheet.label = QSizeF(attributeLength(a, "width", &ok), attributeLength(a, "height", &ok));
    else if (xml.name() == u"Label-round" || xml.name() == u"Label-cd")
        reading.sheet.label =
            QSizeF(2 * attributeLength(a, "radius", &ok), 2 * attributeLength(a, "radius", &ok));
    else {
        xml.skipCurrentElement();
        return;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != u"Layout") {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes l = xml.attributes();
        LabelGrid grid;
        grid.columns = l.value(QLatin1String("nx")).toInt();
        grid.rows = l.value(QLatin1String("ny")).toInt();
        grid.origin = QPointF(attributeLength(l, "x0", &ok), attributeLength(l, "y0", &ok));
        grid.pitch = QPointF(attributeLength(l, "dx", &ok), attributeLength(l, "dy", &ok));
        // One label may have several layouts, each kept as a grid of its own; one without a
        // positive count of columns and rows is left out.
        if (grid.columns > 0 && grid.rows > 0)
            reading.sheet.grids.push_back(grid);
        xml.skipCurrentElement();
    }
    // A single unreadable length in the label or in any of its layouts rules the template out.
    reading.usable = ok && !reading.sheet.label.isEmpty() && !reading.sheet.grids.empty();
}

TemplateReading readTemplate(QXmlStreamReader &xml, const PaperSizes &papers)
{
    TemplateReading reading;
    const QXmlStreamAttributes a = xml.attributes();
    reading.brand = a.value(QLatin1String("brand")).toString().simplified();
    reading.part = a.value(QLatin1String("part")).toString().simplified();
    reading.equiv = a.value(QLatin1String("equiv")).toString().simplified();
    reading.sheet.name = reading.brand + u' ' + reading.part;
    const QString size = a.value(QLatin1String("size")).toString();
    bool ok = true;
    if (size == u"Other" || size == u"roll")
        reading.sheet.page = QSizeF(attributeLength(a, "width", &ok), attributeLength(a, "height", &ok));
    else
        reading.sheet.page = papers.value(size);
    bool labelRead = false;
    while (xml.readNextStartElement()) {
        if (!labelRead && xml.name().startsWith(u"Label-")) {
            readLabel(xml, reading);
            labelRead = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    // A roll's lengths are read above, but a roll is never usable as a sheet.
    reading.usable = reading.usable && ok && !reading.sheet.page.isEmpty() && size != u"roll";
    return reading;
}

void readTemplatesFile(const QString &path, const PaperSizes &papers, std::vector<TemplateReading> &readings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Не удалось прочитать шаблоны этикеток %1: %2.").arg(path, file.errorString()));
    QXmlStreamReader xml(&file);
    if (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            if (xml.name() == u"Template")
                readings.push_back(readTemplate(xml, papers));
            else
                xml.skipCurrentElement();
        }
    }
    // The loops above simply stop at malformed XML, so damage, an empty or cut-off file included,
    // shows only here.
    if (xml.hasError())
        throw Exception(QStringLiteral("Шаблоны этикеток %1 повреждены (строка %2: %3): переустановите пакет "
                                       "glabels-data (sudo apt-get install --reinstall glabels-data).")
                            .arg(path)
                            .arg(xml.lineNumber())
                            .arg(xml.errorString()));
}

// Makes names comparable whatever their letter case and spacing: "avery  7160" finds "Avery 7160".
QString nameKey(const QString &name)
{
    return name.simplified().toCaseFolded();
}

} // namespace

QStringList DefaultGlabelsFolders()
{
    return {QStringLiteral("/usr/share/libglabels-3.0/templates"),
            QStringLiteral("/usr/share/glabels-qt/templates"),
            QStringLiteral("/usr/local/share/libglabels-3.0/templates")};
}

std::vector<LabelSheet> ReadGlabelsTemplates(const QStringList &folders)
{
    // The order of folders is their precedence: the first that holds template files supplies the
    // whole list, and later ones are not merged in.
    for (const QString &folder : folders) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*-templates.xml")},
                                                         QDir::Files | QDir::Readable, QDir::Name);
        if (files.isEmpty())
            continue;
        const PaperSizes papers = readPaperSizes(folder);
        std::vector<TemplateReading> readings;
        for (const QString &file : files)
            readTemplatesFile(QDir(folder).filePath(file), papers, readings);
        // "Avery L7160" is written as the same sheet as "Avery 7160": take its geometry.
        QHash<QString, const TemplateReading *> byName;
        // The index holds pointers into the readings, so that vector must not change from here on.
        // Only templates with their own geometry enter it, hence an equivalent of an equivalent is
        // not followed.
        for (const TemplateReading &reading : readings)
            if (reading.equiv.isEmpty() && reading.usable && !byName.contains(nameKey(reading.sheet.name)))
                byName.insert(nameKey(reading.sheet.name), &reading);
        std::vector<LabelSheet> sheets;
        QSet<QString> named;
        for (const TemplateReading &reading : readings) {
            const QString key = nameKey(reading.sheet.name);
            // An equivalent is looked up under the same brand, and may stand in a later file than
            // the template that refers to it.
            const TemplateReading *source = reading.equiv.isEmpty()
                                                ? (reading.usable ? &reading : nullptr)
                                                : byName.value(nameKey(reading.brand + u' ' + reading.equiv));
            // The first template with usable geometry wins a name; one without a source does not
            // reserve it for itself.
            if (!source || named.contains(key))
                continue;
            named.insert(key);
            LabelSheet sheet = source->sheet;
            sheet.name = reading.sheet.name;
            sheets.push_back(std::move(sheet));
        }
        return sheets;
    }
    throw Exception(QStringLiteral("Шаблоны листов этикеток не найдены (искали в %1): установите пакет "
                                   "glabels-data (sudo apt-get install glabels-data) или опишите свой лист "
                                   "в разделе [labels] файла tomariy.conf.")
                        .arg(folders.join(QStringLiteral(", "))));
}

namespace {

// The number of single-character insertions, deletions and replacements between two texts, kept in
// one row: after step i, row[j] is the distance from the first i characters of a to the first j of
// b. "7160" to "7163" gives 1.
int editDistance(const QString &a, const QString &b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // Keeps the value up and to the left, which the row has already overwritten when the next
        // column needs it.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] =
                std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace

QStringList NearestSheetNames(const std::vector<LabelSheet> &sheets, const QString &name, int count)
{
    const QString wanted = nameKey(name);
    std::vector<std::pair<int, QString>> scored;
    for (const LabelSheet &sheet : sheets) {
        const QString key = nameKey(sheet.name);
        // The name without its first word, so that a number typed without the brand is not
        // penalised: "7161" is 1 away from "7160" but 7 from "avery 7160".
        const QString part = key.section(u' ', 1);
        const int distance =
            key.contains(wanted) ? 0 : std::min(editDistance(wanted, key), editDistance(wanted, part));
        scored.emplace_back(distance, sheet.name);
    }
    // Stable, so equally near names keep the order of the sheets given.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    for (const auto &[distance, sheetName] : scored) {
        if (names.size() == count)
            break;
        names.append(sheetName);
    }
    return names;
}

LabelSheet FindSheet(const std::vector<LabelSheet> &sheets, const QString &name)
{
    const QString wanted = nameKey(name);
    for (const LabelSheet &sheet : sheets)
        if (nameKey(sheet.name) == wanted)
            return sheet;
    throw Exception(QStringLiteral("Лист этикеток «%1» не известен. Ближайшие известные: %2.")
                        .arg(name.simplified(), NearestSheetNames(sheets, name).join(QStringLiteral("; "))));
}

LabelSheet SheetNamed(const QString &name, const std::vector<LabelSheet> &own, const QStringList &folders)
{
    // The caller's own sheets are tried before any folder is read, so they override templates of
    // the same name and work where no templates are installed.
    for (const LabelSheet &sheet : own)
        if (nameKey(sheet.name) == nameKey(name))
            return sheet;
    // Own sheets are joined with the templates so that a refusal can suggest either.
    std::vector<LabelSheet> known = own;
    const std::vector<LabelSheet> templates = ReadGlabelsTemplates(folders);
    known.insert(known.end(), templates.begin(), templates.end());
    return FindSheet(known, name);
}
