#include "ListWriters.h"

#include "PrintedLines.h"
#include "platform/failure/Exception.h"
#include "platform/files/NewFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <memory>

namespace {

QString numbered(int number, const QString &entry)
{
    return QStringLiteral("%1. %2").arg(number).arg(entry);
}

std::unique_ptr<QTextDocument> listDocument(const LiteratureList &list)
{
    auto document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(11);
    document->setDefaultFont(font);
    QTextCursor cursor(document.get());

    // The typeface is named in every run of text, not only as the document's default, which the
    // OpenDocument writer leaves out: a word processor would open the list in a face of its own.
    // Qt 6.4's writer reads the family from the older single-family property, so both are set.
    QTextCharFormat plain;
    plain.setFontFamilies({font.family()});
    plain.setProperty(QTextFormat::FontFamily, font.family());
    plain.setFontPointSize(font.pointSizeF());
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextBlockFormat titleFormat, headingFormat, entryFormat;
    titleFormat.setAlignment(Qt::AlignHCenter);
    titleFormat.setBottomMargin(12);
    headingFormat.setTopMargin(8);
    headingFormat.setBottomMargin(4);
    entryFormat.setBottomMargin(3);
    // Ragged right: justified, a description full of unbreakable names and codes opens wide gaps.
    entryFormat.setAlignment(Qt::AlignLeft);

    bool first = true;
    const auto block = [&](const QTextBlockFormat &format, const QTextCharFormat &chars,
                           const QString &text) {
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        first = false;
        cursor.setCharFormat(chars);
        cursor.insertText(text, chars);
    };
    if (!list.title.isEmpty()) {
        QTextCharFormat titleChars = bold;
        titleChars.setFontPointSize(13);
        block(titleFormat, titleChars, list.title);
    }
    int number = 0;
    for (const ListGroup &group : list.groups) {
        if (!group.heading.isEmpty())
            block(headingFormat, bold, group.heading);
        for (const QString &entry : group.entries)
            block(entryFormat, plain, WithLineBreaksBound(numbered(++number, entry)));
    }
    return document;
}

void writeOdt(const LiteratureList &list, QIODevice &device)
{
    const std::unique_ptr<QTextDocument> document = listDocument(list);
    // The ODF writer closes the device it is given, which the new file must not be before it is
    // finished.
    QBuffer buffer;
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(document.get()))
        throw Exception(QStringLiteral("Не удалось записать список в формате OpenDocument."));
    device.write(buffer.data());
}

} // namespace

void WriteListPdf(const LiteratureList &list, QIODevice &device)
{
    const std::unique_ptr<QTextDocument> document = listDocument(list);
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("Томарий"));
    writer.setTitle(list.title.isEmpty() ? QStringLiteral("Список литературы") : list.title);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(25, 20, 15, 20), QPageLayout::Millimeter));
    document->print(&writer);
}

std::optional<ListFormat> ListFormatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return ListFormat::Pdf;
    if (suffix == QLatin1String("odt"))
        return ListFormat::Odt;
    if (suffix == QLatin1String("txt"))
        return ListFormat::Text;
    return std::nullopt;
}

QString ListPlainText(const LiteratureList &list)
{
    QString text;
    if (!list.title.isEmpty())
        text += list.title + QStringLiteral("\n\n");
    int number = 0;
    for (size_t g = 0; g < list.groups.size(); ++g) {
        const ListGroup &group = list.groups[g];
        if (!group.heading.isEmpty())
            text += (g > 0 ? QStringLiteral("\n") : QString()) + group.heading + QStringLiteral("\n");
        for (const QString &entry : group.entries)
            text += numbered(++number, entry) + u'\n';
    }
    return text;
}

void WriteList(const LiteratureList &list, const QString &path, ListFormat format)
{
    // A list names books only: as readable as any file the user makes, to be handed on.
    NewDocument file(path, FileAccess::Shared);
    switch (format) {
    case ListFormat::Text:
        file.Device().write(ListPlainText(list).toUtf8());
        break;
    case ListFormat::Odt:
        writeOdt(list, file.Device());
        break;
    case ListFormat::Pdf:
        WriteListPdf(list, file.Device());
        break;
    }
    file.Finish();
}
