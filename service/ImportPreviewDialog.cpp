#include "ImportPreviewDialog.h"

#include "catalogue/CatalogueSchema.h"
#include "platform/failure/Guard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ImportPreviewDialog::ImportPreviewDialog(const ImportPreview &preview, QWidget *parent, Remap remap)
    : QDialog(parent), preview_(preview), remap_(std::move(remap))
{
    setObjectName(QStringLiteral("ImportPreviewDialog"));
    setWindowTitle(QStringLiteral("Импорт записей"));
    auto *layout = new QVBoxLayout(this);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ImportSummary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    if (!preview_.sourceColumns.isEmpty())
        layout->addWidget(mappingBox());

    notesTitle_ = new QLabel(QStringLiteral("Не будут добавлены или будут изменены:"), this);
    layout->addWidget(notesTitle_);
    notes_ = new QListWidget(this);
    notes_->setObjectName(QStringLiteral("ImportNotes"));
    layout->addWidget(notes_, 1);

    recordsTitle_ = new QLabel(this);
    layout->addWidget(recordsTitle_);
    records_ = new QTableWidget(0, int(kBookColumns.size()), this);
    records_->setObjectName(QStringLiteral("ImportRecords"));
    QStringList titles;
    for (int c = 0; c < int(kBookColumns.size()); ++c)
        titles.append(BookColumnName(c));
    records_->setHorizontalHeaderLabels(titles);
    records_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    records_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    records_->setColumnWidth(3, 260);
    layout->addWidget(records_, 2);

    auto *buttons = new QDialogButtonBox(this);
    add_ = buttons->addButton(QStringLiteral("Добавить"), QDialogButtonBox::AcceptRole);
    add_->setObjectName(QStringLiteral("AddButton"));
    add_->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(820, preview_.sourceColumns.isEmpty() ? 520 : 680);
    showPreview();
    add_->setFocus();
}

// One choice per catalogue column: "(не заполнять)" or one of the file's columns.
QWidget *ImportPreviewDialog::mappingBox()
{
    auto *box = new QGroupBox(QStringLiteral("Столбцы файла для столбцов каталога"), this);
    auto *form = new QFormLayout(box);
    for (int c = 0; c < int(kBookColumns.size()); ++c) {
        auto *choice = new QComboBox(box);
        choice->setObjectName(QStringLiteral("ColumnChoice%1").arg(c));
        choice->addItem(QStringLiteral("(не заполнять)"));
        choice->addItems(preview_.sourceColumns);
        choice->setCurrentIndex(preview_.columns[size_t(c)] + 1);
        connect(choice, &QComboBox::currentIndexChanged, this, Guarded([this](int) { columnChosen(); }));
        form->addRow(BookColumnName(c) + u':', choice);
        columnChoices_[size_t(c)] = choice;
    }
    return box;
}

void ImportPreviewDialog::columnChosen()
{
    if (!remap_)
        return;
    SourceColumns columns;
    for (size_t c = 0; c < columns.size(); ++c)
        columns[c] = columnChoices_[c]->currentIndex() - 1;
    ImportPreview again = remap_(columns);
    again.sourceColumns = preview_.sourceColumns;
    again.columns = columns;
    preview_ = std::move(again);
    showPreview();
}

void ImportPreviewDialog::showPreview()
{
    summary_->setText(QStringLiteral("Файл %1: записей в файле — %2, будет добавлено — %3.")
                          .arg(QFileInfo(preview_.file).fileName())
                          .arg(preview_.inFile)
                          .arg(preview_.toAdd));
    notes_->clear();
    for (const SkippedRow &note : preview_.notes)
        notes_->addItem(QStringLiteral("%1: %2").arg(note.where, note.reason));
    notesTitle_->setVisible(!preview_.notes.empty());
    notes_->setVisible(!preview_.notes.empty());
    recordsTitle_->setText(preview_.first.empty()
                               ? QStringLiteral("Добавлять нечего.")
                               : QStringLiteral("Первые записи, как они будут сохранены:"));
    records_->setRowCount(int(preview_.first.size()));
    for (int r = 0; r < int(preview_.first.size()); ++r)
        for (int c = 0; c < int(kBookColumns.size()); ++c)
            records_->setItem(r, c, new QTableWidgetItem(preview_.first[size_t(r)][size_t(c)]));
    // Nothing to add: only "Отмена" does anything.
    add_->setEnabled(preview_.toAdd > 0);
}
