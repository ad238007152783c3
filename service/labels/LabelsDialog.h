#pragma once
// "Этикетки": labels for copies, as the tool's labels prints them. The librarian chooses the
// copies (those chosen in "Экземпляры записи", a batch, a range of inventory numbers, or those
// received since a date), the kind of label, the sheet (the library's own from tomariy.conf and
// glabels' templates, found by typing part of the name) and the first free label of a half-used
// sheet; the first sheet is shown as it will print, drawn by the code that draws the PDF, and
// the labels go to a PDF file or to the printer chosen in the print dialog.

#include "catalogue/CatalogueConfig.h"
#include "output/labels/CopyLabels.h"
#include "output/labels/LabelPdf.h"

#include <QDialog>
#include <QImage>
#include <memory>
#include <optional>

class AuthorTable;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class TADOConnection;

class LabelsDialog : public QDialog {
    Q_OBJECT
public:
    // `chosen`: the inventory numbers chosen in "Экземпляры записи"; without them the window opens
    // on a batch.
    LabelsDialog(TADOConnection &connection, QWidget *parent, std::vector<qint64> chosen = {});
    ~LabelsDialog() override;

    CopySelection Selection() const;
    LabelOptions Options() const;
    // The sheet named in the sheet box; throws Exception with the nearest names when none is.
    LabelSheet Sheet() const;
    // The picture of the first sheet as last drawn (null when the choice prints nothing).
    const QImage &Preview() const { return preview_; }
    // Writes the labels to `path`; whether they were written (a failure shown in the error box).
    bool SaveToPdf(const QString &path);
    // Asks for the printer and copies, then prints; whether the labels went to the printer.
    bool Print();
    // Reads the copies chosen again and draws the first sheet.
    void RefreshPreview();

private:
    void buildChoiceOfCopies(QVBoxLayout *layout);
    void buildSheetRow(QVBoxLayout *layout);
    void readSheets();
    // The labels of the choice with the sheet and options they print on: read now for a job,
    // and for the preview only when the choice of copies changed (not at every letter of a
    // sheet's name). Throws as ReadCopyLabels and Sheet.
    struct Job {
        CopyLabels labels;
        LabelSheet sheet;
        LabelOptions options;
    };
    Job readJob(bool fresh);
    QString jobSummary(const Job &job, const std::vector<RefusedLabel> &refused) const;
    void askAndSave();

    TADOConnection &connection_;
    std::vector<qint64> chosen_;
    QString folder_;
    LabelSettings settings_;
    std::shared_ptr<const AuthorTable> authorTable_;
    QString settingsFault_;
    std::vector<LabelSheet> sheets_; // the library's own, then glabels'
    QImage preview_;
    std::optional<std::pair<CopySelection, CopyLabels>> read_;

    QRadioButton *chosenRadio_ = nullptr, *batchRadio_ = nullptr, *rangeRadio_ = nullptr,
                 *sinceRadio_ = nullptr;
    QSpinBox *batchNumber_ = nullptr, *batchYear_ = nullptr, *from_ = nullptr, *to_ = nullptr,
             *start_ = nullptr;
    QComboBox *fund_ = nullptr, *kind_ = nullptr, *sheet_ = nullptr;
    QDateEdit *since_ = nullptr;
    QLabel *previewLabel_ = nullptr, *state_ = nullptr;
};

// Opens the window over the main window's connection; `chosen` as LabelsDialog takes it.
void ShowLabels(QWidget *parent, TADOConnection &connection, std::vector<qint64> chosen = {});
