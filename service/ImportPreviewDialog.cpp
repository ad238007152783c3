#include "ImportPreviewDialog.h"

#include "catalogue/CatalogueSchema.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget *recordTable(const std::vector<BookValues> &records, QWidget *parent)
{
    auto *table = new QTableWidget(int(records.size()), int(kBookColumns.size()), parent);
    table->setObjectName(QStringLiteral("ImportRecords"));
    QStringList titles;
    for (int c = 0; c < int(kBookColumns.size()); ++c)
        titles.append(BookColumnName(c));
    table->setHorizontalHeaderLabels(titles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < int(records.size()); ++r)
        for (int c = 0; c < int(kBookColumns.size()); ++c)
            table->setItem(r, c, new QTableWidgetItem(records[size_t(r)][size_t(c)]));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->setColumnWidth(3, 260);
    return table;
}

} // namespace

ImportPreviewDialog::ImportPreviewDialog(const ImportPreview &preview, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportPreviewDialog"));
    setWindowTitle(QStringLiteral("Импорт записей"));
    auto *layout = new QVBoxLayout(this);

    auto *summary = new QLabel(QStringLiteral("Файл %1: записей в файле — %2, будет добавлено — %3.")
                                   .arg(QFileInfo(preview.file).fileName())
                                   .arg(preview.inFile)
                                   .arg(preview.toAdd),
                               this);
    summary->setObjectName(QStringLiteral("ImportSummary"));
    summary->setWordWrap(true);
    layout->addWidget(summary);

    auto *notes = new QListWidget(this);
    notes->setObjectName(QStringLiteral("ImportNotes"));
    for (const SkippedRow &note : preview.notes)
        notes->addItem(QStringLiteral("%1: %2").arg(note.where, note.reason));
    if (!preview.notes.empty()) {
        layout->addWidget(new QLabel(QStringLiteral("Не будут добавлены или будут изменены:"), this));
        layout->addWidget(notes, 1);
    } else {
        notes->hide();
    }

    layout->addWidget(new QLabel(preview.first.empty()
                                     ? QStringLiteral("Добавлять нечего.")
                                     : QStringLiteral("Первые записи, как они будут сохранены:"),
                                 this));
    layout->addWidget(recordTable(preview.first, this), 2);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *add = buttons->addButton(QStringLiteral("Добавить"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("AddButton"));
    add->setDefault(true);
    // Nothing to add: only "Отмена" does anything.
    add->setEnabled(preview.toAdd > 0);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(820, 520);
    add->setFocus();
}
