#include "RecordDescriptionDialog.h"

#include "catalogue/CatalogueSchema.h"
#include "catalogue/LibraryAuthorTable.h"
#include "catalogue/description/AuthorMarkFilling.h"
#include "catalogue/description/BibliographicDescription.h"
#include "catalogue/description/FullerRecordStore.h"
#include "platform/application/MessageBoxes.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const kBookEditNames[8] = {"udkEdit",       "bbkEdit",  "authorEdit", "titleEdit",
                                       "publisherEdit", "yearEdit", "extentEdit", "isbnEdit"};

struct FullerLabel {
    const char *objectName;
    const char16_t *label;
};

// In the order of kFullerColumns, the typed ones.
const FullerLabel kFullerLabels[kTypedFullerColumns] = {
    {"otherTitleEdit", u"Сведения, относящиеся к заглавию:"},
    {"responsibilityEdit", u"Сведения об ответственности:"},
    {"editionEdit", u"Сведения об издании:"},
    {"placesEdit", u"Место издания:"},
    {"seriesEdit", u"Серия:"},
    {"seriesNumberEdit", u"Номер в серии:"},
    {"authorMarkEdit", u"Авторский знак:"},
};

} // namespace

RecordDescriptionDialog::RecordDescriptionDialog(QWidget *parent, TADOConnection &connection,
                                                 CatalogueBook book)
    : QDialog(parent), connection_(connection), book_(std::move(book))
{
    setObjectName(QStringLiteral("RecordDescriptionDialog"));
    setWindowTitle(QStringLiteral("Описание записи"));
    auto *layout = new QVBoxLayout(this);

    auto *record = new QGroupBox(QStringLiteral("Запись %1 (изменяется в таблице)").arg(book_.key), this);
    auto *recordForm = new QFormLayout(record);
    for (int i = 0; i < int(book_.fields.size()); ++i) {
        auto *edit = new QLineEdit(book_.fields[size_t(i)], record);
        edit->setObjectName(QLatin1String(kBookEditNames[i]));
        edit->setReadOnly(true);
        recordForm->addRow(BookColumnName(i) + u':', edit);
    }
    layout->addWidget(record);

    auto *fuller = new QGroupBox(QStringLiteral("Дополнительные сведения"), this);
    auto *fullerForm = new QFormLayout(fuller);
    for (int i = 0; i < kTypedFullerColumns; ++i) {
        auto *edit = new QLineEdit(book_.fuller.*kFullerColumns[size_t(i)].member, fuller);
        edit->setObjectName(QLatin1String(kFullerLabels[i].objectName));
        edit->setMaxLength(kFullerColumns[size_t(i)].size);
        fullerForm->addRow(QString::fromUtf16(kFullerLabels[i].label), edit);
        connect(edit, &QLineEdit::textChanged, this,
                Guarded([this](const QString &) { rebuildDescription(); }));
        fullerEdits_[size_t(i)] = edit;
    }
    layout->addWidget(fuller);

    layout->addWidget(new QLabel(QStringLiteral("Библиографическое описание:"), this));
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("descriptionView"));
    description_->setReadOnly(true);
    description_->setMinimumHeight(90);
    layout->addWidget(description_);

    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("stateLabel"));
    layout->addWidget(state_);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setDefault(true);
    QPushButton *close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(save, &QPushButton::clicked, this, Guarded([this](bool) { Save(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    resize(620, sizeHint().height());
    proposeAuthorMark();
    rebuildDescription();
}

void RecordDescriptionDialog::proposeAuthorMark()
{
    if (!book_.fuller.authorMark.trimmed().isEmpty())
        return;
    QLineEdit *edit = findChild<QLineEdit *>(QStringLiteral("authorMarkEdit"));
    try {
        const std::shared_ptr<const AuthorTable> table = ReadLibraryAuthorTable(QDir::currentPath());
        if (!table)
            return;
        const QString mark = AuthorMarkOfBook(*table, book_);
        if (mark.isEmpty())
            return;
        edit->setText(mark);
        proposal_ = QStringLiteral("Авторский знак %1 вычислен по таблице библиотеки: исправьте его при "
                                   "необходимости; он сохранится по кнопке «Сохранить».")
                        .arg(mark);
    } catch (const std::exception &failure) {
        // A table that cannot be read, or no entry for the heading: the line stays empty.
        proposal_ = QStringLiteral("Авторский знак не предложен: %1").arg(QString::fromUtf8(failure.what()));
    }
}

FullerRecord RecordDescriptionDialog::Typed() const
{
    // The whole values and the source came with the record and stay as they are.
    FullerRecord record = book_.fuller;
    for (int i = 0; i < kTypedFullerColumns; ++i)
        record.*kFullerColumns[size_t(i)].member = fullerEdits_[size_t(i)]->text();
    return record;
}

QString RecordDescriptionDialog::DescriptionText() const
{
    return description_->toPlainText();
}

void RecordDescriptionDialog::rebuildDescription()
{
    description_->setPlainText(DescribeBook(book_.fields, Typed()).Text());
    QStringList state;
    if (Typed() != book_.fuller)
        state.append(QStringLiteral("Изменения не сохранены."));
    if (!proposal_.isEmpty())
        state.append(proposal_);
    state_->setText(state.join(u' '));
    state_->setWordWrap(true);
}

bool RecordDescriptionDialog::Save()
{
    const FullerRecord typed = Typed();
    const bool stored = RunGuarded([&] { FullerRecordStore(connection_).Write(book_.key, typed); });
    if (stored) {
        book_.fuller = typed;
        proposal_.clear();
        state_->setText(QStringLiteral("Сохранено."));
    } else {
        state_->setText(QStringLiteral("Не сохранено: введённое осталось в окне."));
    }
    return stored;
}

void RecordDescriptionDialog::reject()
{
    if (Typed() == book_.fuller) {
        QDialog::reject();
        return;
    }
    const int answer = ShowMessageBox(
        {QStringLiteral("Сохранить изменения?"), windowTitle(), MB_YESNOCANCEL | MB_ICONQUESTION, this});
    if (answer == IDNO || (answer == IDYES && Save()))
        QDialog::reject();
}
