#include "LabelsDialog.h"

#include "catalogue/CatalogueConfig.h"
#include "catalogue/LibraryAuthorTable.h"
#include "catalogue/store/CatalogueStore.h"
#include "output/labels/GlabelsTemplates.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "platform/forms/BusyCursor.h"
#include "platform/forms/DocumentButtons.h"
#include "platform/printing/PdfSpool.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewDpi = 72;
constexpr int kLatestYear = 1999; // the year box's value that stands for "the latest year"
const QString kTitle = QStringLiteral("Этикетки");

QSpinBox *spinBox(const QString &name, int minimum, int maximum, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    return box;
}

QString inventoryList(const std::vector<Copy> &copies)
{
    QStringList numbers;
    for (const Copy &copy : copies)
        numbers.append(QString::number(copy.inventory));
    return numbers.join(QStringLiteral(", "));
}

} // namespace

LabelsDialog::LabelsDialog(TADOConnection &connection, QWidget *parent, std::vector<qint64> chosen)
    : QDialog(parent), connection_(connection), chosen_(std::move(chosen)), folder_(QDir::currentPath())
{
    setObjectName(QStringLiteral("LabelsDialog"));
    setWindowTitle(kTitle);
    try {
        settings_ = ReadProgramConfig(folder_).labels.value_or(LabelSettings{});
        authorTable_ = ReadLibraryAuthorTable(folder_);
    } catch (const Exception &fault) {
        settingsFault_ = fault.Message();
    }
    auto *layout = new QVBoxLayout(this);
    buildChoiceOfCopies(layout);
    buildSheetRow(layout);

    auto *scroll = new QScrollArea(this);
    previewLabel_ = new QLabel(scroll);
    previewLabel_->setObjectName(QStringLiteral("previewLabel"));
    previewLabel_->setAlignment(Qt::AlignCenter);
    scroll->setWidget(previewLabel_);
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(620, 420);
    layout->addWidget(scroll, 1);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("stateLabel"));
    state_->setWordWrap(true);
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(state_);

    layout->addWidget(DocumentButtons(
        this, [this] { askAndSave(); }, [this] { Print(); }));

    const auto refresh = Guarded([this](auto &&...) { RefreshPreview(); });
    for (QRadioButton *choice : {chosenRadio_, batchRadio_, rangeRadio_, sinceRadio_})
        connect(choice, &QRadioButton::toggled, this, [refresh](bool on) {
            if (on)
                refresh();
        });
    for (QSpinBox *box : {batchNumber_, batchYear_, from_, to_, start_})
        connect(box, &QSpinBox::valueChanged, this, refresh);
    for (QComboBox *box : {fund_, kind_})
        connect(box, &QComboBox::currentIndexChanged, this, refresh);
    connect(sheet_, &QComboBox::currentTextChanged, this, refresh);
    connect(since_, &QDateEdit::dateChanged, this, refresh);
    RefreshPreview();
}

LabelsDialog::~LabelsDialog() = default;

void LabelsDialog::buildChoiceOfCopies(QVBoxLayout *layout)
{
    auto *which = new QGroupBox(QStringLiteral("Экземпляры"), this);
    auto *form = new QFormLayout(which);
    chosenRadio_ =
        new QRadioButton(QStringLiteral("Выбранные в «Экземплярах записи» (%1)").arg(chosen_.size()), which);
    chosenRadio_->setObjectName(QStringLiteral("chosenRadio"));
    chosenRadio_->setVisible(!chosen_.empty());
    if (!chosen_.empty())
        form->addRow(chosenRadio_);

    batchRadio_ = new QRadioButton(QStringLiteral("Партия — запись КСУ №"), which);
    batchRadio_->setObjectName(QStringLiteral("batchRadio"));
    batchNumber_ = spinBox(QStringLiteral("batchNumberSpin"), 1, 999999, which);
    batchYear_ = spinBox(QStringLiteral("batchYearSpin"), kLatestYear, 2100, which);
    // The record number starts from 1 every year: without a year, the latest year's.
    batchYear_->setSpecialValueText(QStringLiteral("последнего года"));
    batchYear_->setPrefix(QStringLiteral("за "));
    fund_ = new QComboBox(which);
    fund_->setObjectName(QStringLiteral("fundCombo"));
    fund_->addItem(QStringLiteral("фонд основной"), int(Fund::Main));
    fund_->addItem(QStringLiteral("фонд учебный"), int(Fund::Textbooks));
    auto *batchRow = new QHBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{batchNumber_, batchYear_, fund_})
        batchRow->addWidget(widget);
    batchRow->addStretch();
    form->addRow(batchRadio_, batchRow);

    rangeRadio_ = new QRadioButton(QStringLiteral("Инвентарные номера с"), which);
    rangeRadio_->setObjectName(QStringLiteral("rangeRadio"));
    from_ = spinBox(QStringLiteral("fromSpin"), 1, 2147483647, which);
    to_ = spinBox(QStringLiteral("toSpin"), 1, 2147483647, which);
    to_->setPrefix(QStringLiteral("по "));
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(from_);
    rangeRow->addWidget(to_);
    rangeRow->addStretch();
    form->addRow(rangeRadio_, rangeRow);

    sinceRadio_ = new QRadioButton(QStringLiteral("Поступившие с"), which);
    sinceRadio_->setObjectName(QStringLiteral("sinceRadio"));
    since_ = new QDateEdit(QDate::currentDate().addDays(-7), which);
    since_->setObjectName(QStringLiteral("sinceDate"));
    since_->setCalendarPopup(true);
    since_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    form->addRow(sinceRadio_, since_);

    (chosen_.empty() ? batchRadio_ : chosenRadio_)->setChecked(true);
    layout->addWidget(which);
}

void LabelsDialog::buildSheetRow(QVBoxLayout *layout)
{
    auto *form = new QFormLayout;
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("kindCombo"));
    kind_->addItem(QStringLiteral("Штрихкод"), int(LabelKind::Barcode));
    kind_->addItem(QStringLiteral("Шифр на корешок"), int(LabelKind::Spine));
    kind_->addItem(QStringLiteral("Штрихкод и шифр рядом"), int(LabelKind::Both));
    form->addRow(QStringLiteral("Этикетка:"), kind_);

    sheet_ = new QComboBox(this);
    sheet_->setObjectName(QStringLiteral("sheetCombo"));
    sheet_->setEditable(true);
    sheet_->setInsertPolicy(QComboBox::NoInsert);
    readSheets();
    for (const LabelSheet &sheet : sheets_)
        sheet_->addItem(sheet.name);
    // Found by any part of the name, "7160" finding "Avery L7160".
    sheet_->completer()->setFilterMode(Qt::MatchContains);
    sheet_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    sheet_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    form->addRow(QStringLiteral("Лист:"), sheet_);

    start_ = spinBox(QStringLiteral("startSpin"), 1, 9999, this);
    start_->setToolTip(QStringLiteral("Первая свободная этикетка начатого листа, по строкам слева направо"));
    form->addRow(QStringLiteral("С этикетки №:"), start_);
    layout->addLayout(form);
}

void LabelsDialog::readSheets()
{
    sheets_ = settings_.sheets;
    try {
        for (LabelSheet &sheet : ReadGlabelsTemplates())
            sheets_.push_back(std::move(sheet));
    } catch (const Exception &missing) {
        // The library's own sheets still print; the reason stays in view.
        settingsFault_ = (settingsFault_ + u'\n' + missing.Message()).trimmed();
    }
}

CopySelection LabelsDialog::Selection() const
{
    CopySelection selection;
    if (chosenRadio_->isChecked()) {
        selection.inventories = chosen_;
    } else if (batchRadio_->isChecked()) {
        selection.kind = CopySelection::Kind::Batch;
        selection.batchRecord = batchNumber_->value();
        if (batchYear_->value() != kLatestYear)
            selection.batchYear = batchYear_->value();
        selection.fund = Fund(fund_->currentData().toInt());
    } else if (rangeRadio_->isChecked()) {
        selection.kind = CopySelection::Kind::Range;
        selection.from = from_->value();
        selection.to = to_->value();
    } else {
        selection.kind = CopySelection::Kind::Since;
        selection.since = since_->date();
    }
    return selection;
}

LabelOptions LabelsDialog::Options() const
{
    LabelOptions options;
    options.kind = LabelKind(kind_->currentData().toInt());
    options.start = start_->value();
    options.library = settings_.library;
    return options;
}

LabelSheet LabelsDialog::Sheet() const
{
    return FindSheet(sheets_, sheet_->currentText());
}

LabelsDialog::Job LabelsDialog::readJob(bool fresh)
{
    const CopySelection selection = Selection();
    if (fresh || !read_ || read_->first != selection) {
        read_.reset();
        read_.emplace(selection,
                      ReadCopyLabels(*OpenCatalogueStore(connection_), selection, authorTable_.get()));
    }
    Job job;
    job.labels = read_->second;
    job.sheet = Sheet();
    job.options = Options();
    job.options.offset = settings_.CalibrationOf(job.sheet.name);
    return job;
}

QString LabelsDialog::jobSummary(const Job &job, const std::vector<RefusedLabel> &refused) const
{
    QStringList lines;
    if (!job.labels.chosen.writtenOff.empty())
        lines.append(QStringLiteral("Списанные экземпляры пропущены: инв. № %1.")
                         .arg(inventoryList(job.labels.chosen.writtenOff)));
    if (job.options.kind != LabelKind::Barcode)
        lines += job.labels.notes;
    for (const RefusedLabel &label : refused)
        lines.append(QStringLiteral("Не печатается: инв. № %1 — %2.").arg(label.inventory).arg(label.reason));
    if (!settingsFault_.isEmpty())
        lines.append(settingsFault_);
    return lines.join(u'\n');
}

void LabelsDialog::RefreshPreview()
{
    // A choice that prints nothing says why in place of the picture; the refusal itself comes
    // when the labels are asked for.
    preview_ = QImage();
    try {
        {
            // The start position is one of the sheet's labels; held to it without drawing again.
            const QSignalBlocker quiet(start_);
            start_->setMaximum(std::max(1, int(Sheet().Cells().size())));
        }
        const Job job = readJob(false);
        const LabelPages laid = LayOutLabels(job.sheet, job.labels.items, job.options);
        preview_ = LabelPagePicture(job.sheet, laid, job.options, kPreviewDpi);
        qsizetype labels = 0;
        for (const auto &page : laid.pages)
            labels += qsizetype(page.size());
        previewLabel_->setText(QString());
        previewLabel_->setPixmap(QPixmap::fromImage(preview_));
        state_->setText((QStringLiteral("%1: этикеток %2, листов %3 «%4».")
                             .arg(job.labels.chosen.what)
                             .arg(labels)
                             .arg(laid.pages.size())
                             .arg(job.sheet.name) +
                         u'\n' + jobSummary(job, laid.refused))
                            .trimmed());
    } catch (const Exception &refusal) {
        previewLabel_->setPixmap(QPixmap());
        previewLabel_->setText(refusal.Message());
        state_->setText(settingsFault_);
    }
}

bool LabelsDialog::SaveToPdf(const QString &path)
{
    return RunGuarded([&] {
        const BusyCursor busy;
        const Job job = readJob(true);
        const LabelsWritten written = WriteLabelsPdf(path, job.sheet, job.labels.items, job.options);
        state_->setText((QStringLiteral("Записано этикеток: %1 (листов: %2) в %3.")
                             .arg(written.labels)
                             .arg(written.pages)
                             .arg(path) +
                         u'\n' + jobSummary(job, written.refused))
                            .trimmed());
    });
}

bool LabelsDialog::Print()
{
    bool printed = false;
    RunGuarded([&] {
        const Job job = readJob(true);
        // Refused before the print dialog when nothing would print.
        LayOutLabels(job.sheet, job.labels.items, job.options);
        const std::optional<PrintChoice> choice = AskPrintChoice({kTitle, this});
        if (!choice) {
            state_->setText(QStringLiteral("Печать отменена."));
            return;
        }
        const BusyCursor busy;
        LabelsWritten written;
        PrintThroughSpool(*choice, kTitle, [&](QIODevice &spool) {
            written = WriteLabelsPdf(spool, job.sheet, job.labels.items, job.options);
        });
        state_->setText((QStringLiteral("Этикетки (%1) отправлены на принтер %2. Печатайте в масштабе 100 %.")
                             .arg(written.labels)
                             .arg(choice->printer) +
                         u'\n' + jobSummary(job, written.refused))
                            .trimmed());
        printed = true;
    });
    return printed;
}

void LabelsDialog::askAndSave()
{
    const QString path = QFileDialog::getSaveFileName(
        this, kTitle, QStringLiteral("этикетки.pdf"), QStringLiteral("PDF (*.pdf)"), nullptr,
        QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        SaveToPdf(path);
}

void ShowLabels(QWidget *parent, TADOConnection &connection, std::vector<qint64> chosen)
{
    auto *dialog = new LabelsDialog(connection, parent, std::move(chosen));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}
