#include "CatalogueCardsDialog.h"

#include "ViewRecords.h"
#include "output/cards/CardPrinting.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "platform/forms/BusyCursor.h"
#include "platform/forms/DocumentButtons.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

CatalogueCardsDialog::CatalogueCardsDialog(QWidget *parent, TADOTable &table, TADOConnection &connection)
    : QDialog(parent), table_(table), connection_(connection)
{
    setObjectName(QStringLiteral("CatalogueCardsDialog"));
    setWindowTitle(QStringLiteral("Каталожные карточки"));
    auto *layout = new QVBoxLayout(this);

    auto *which = new QGroupBox(QStringLiteral("Записи"), this);
    auto *whichLayout = new QVBoxLayout(which);
    current_ = new QRadioButton(QStringLiteral("Текущая запись"), which);
    current_->setObjectName(QStringLiteral("currentRadio"));
    view_ = new QRadioButton(
        QStringLiteral("Записи в таблице (%1)").arg(table.Active() ? table.RowCount() : 0), which);
    view_->setObjectName(QStringLiteral("viewRadio"));
    sinceKey_ = new QRadioButton(QStringLiteral("Записи, добавленные начиная с ключа:"), which);
    sinceKey_->setObjectName(QStringLiteral("sinceKeyRadio"));
    sinceKeyValue_ = new QSpinBox(which);
    sinceKeyValue_->setObjectName(QStringLiteral("sinceKeySpin"));
    sinceKeyValue_->setRange(1, 2147483647);
    current_->setChecked(true);
    auto *sinceRow = new QHBoxLayout;
    sinceRow->addWidget(sinceKey_);
    sinceRow->addWidget(sinceKeyValue_);
    sinceRow->addStretch();
    whichLayout->addWidget(current_);
    whichLayout->addWidget(view_);
    whichLayout->addLayout(sinceRow);
    layout->addWidget(which);

    sheet_ = new QComboBox(this);
    sheet_->setObjectName(QStringLiteral("sheetCombo"));
    sheet_->addItem(QStringLiteral("По одной карточке на странице (125 × 75 мм)"));
    sheet_->addItem(QStringLiteral("По четыре карточки на листе A4 с метками для резки"));
    layout->addWidget(sheet_);

    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("previewLabel"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setMinimumSize(480, 290);
    layout->addWidget(preview_);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("stateLabel"));
    layout->addWidget(state_);

    layout->addWidget(DocumentButtons(
        this, [this] { askAndSave(); }, [this] { Print(); }));

    for (QRadioButton *choice : {current_, view_, sinceKey_})
        connect(choice, &QRadioButton::toggled, this, Guarded([this](bool on) {
                    if (on)
                        refreshPreview();
                }));
    connect(sinceKeyValue_, &QSpinBox::valueChanged, this, Guarded([this](int) {
                if (sinceKey_->isChecked())
                    refreshPreview();
            }));
    refreshPreview();
}

std::vector<CatalogueBook> CatalogueCardsDialog::ChosenBooks() const
{
    if (current_->isChecked())
        return {CurrentBook(table_, connection_)};
    if (view_->isChecked())
        return BooksOf(connection_, ViewKeys(table_));
    BookSelection selection;
    selection.sinceKey = sinceKeyValue_->value();
    return ReadCatalogueBooks(connection_, selection);
}

CardSheet CatalogueCardsDialog::Sheet() const
{
    return sheet_->currentIndex() == 1 ? CardSheet::FourToA4 : CardSheet::OnePerPage;
}

void CatalogueCardsDialog::refreshPreview()
{
    // A preview that cannot be made (no current record, a closed table) says why in place of the
    // picture; the refusal itself comes when the cards are asked for.
    std::vector<CatalogueBook> books;
    QString why;
    try {
        books = ChosenBooks();
    } catch (const Exception &refusal) {
        why = refusal.Message();
    }
    state_->setText(QStringLiteral("Записей: %1").arg(books.size()));
    if (books.empty()) {
        preview_->setPixmap(QPixmap());
        preview_->setText(why.isEmpty() ? QStringLiteral("Нет записей.") : why);
        return;
    }
    preview_->setText(QString());
    preview_->setPixmap(QPixmap::fromImage(FirstCardPicture(books.front(), 96)));
}

bool CatalogueCardsDialog::SaveToPdf(const QString &path)
{
    return RunGuarded([&] {
        const BusyCursor busy;
        const std::vector<CatalogueBook> books = ChosenBooks();
        if (books.empty())
            throw Exception(QStringLiteral("Не выбрано ни одной записи: файл %1 не записан.").arg(path));
        const CardsWritten written = WriteCardsPdf(path, books, Sheet());
        state_->setText(QStringLiteral("Записано карточек: %1 (страниц: %2) в %3")
                            .arg(written.cards)
                            .arg(written.pages)
                            .arg(path));
    });
}

bool CatalogueCardsDialog::Print()
{
    bool printed = false;
    RunGuarded([&] {
        const std::vector<CatalogueBook> books = ChosenBooks();
        if (books.empty())
            throw Exception(QStringLiteral("Не выбрано ни одной записи: печатать нечего."));
        const std::optional<PrintChoice> choice =
            AskPrintChoice({QStringLiteral("Каталожные карточки"), this});
        if (!choice) {
            state_->setText(QStringLiteral("Печать отменена."));
            return;
        }
        const BusyCursor busy;
        const CardsWritten written = PrintCards(books, Sheet(), *choice);
        state_->setText(QStringLiteral("Карточки (%1) отправлены на принтер %2.")
                            .arg(written.cards)
                            .arg(choice->printer));
        printed = true;
    });
    return printed;
}

void CatalogueCardsDialog::askAndSave()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Каталожные карточки"),
                                     QStringLiteral("карточки.pdf"), QStringLiteral("PDF (*.pdf)"), nullptr,
                                     QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        SaveToPdf(path);
}
