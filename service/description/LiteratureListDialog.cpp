#include "LiteratureListDialog.h"

#include "ViewRecords.h"
#include "output/cards/CardPrinting.h"
#include "output/cards/ListWriters.h"
#include "platform/data/TADOTable.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"
#include "platform/forms/BusyCursor.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

LiteratureListDialog::LiteratureListDialog(QWidget *parent, TADOTable &table, TADOConnection &connection)
    : QDialog(parent), table_(table), connection_(connection)
{
    setObjectName(QStringLiteral("LiteratureListDialog"));
    setWindowTitle(QStringLiteral("Список литературы"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("titleEdit"));
    title_->setPlaceholderText(TitleSuggestion(QDate::currentDate()));
    form->addRow(QStringLiteral("Заглавие списка:"), title_);
    layout->addLayout(form);

    view_ = new QRadioButton(
        QStringLiteral("Записи в таблице (%1)").arg(table.Active() ? table.RowCount() : 0), this);
    view_->setObjectName(QStringLiteral("viewRadio"));
    view_->setChecked(true);
    sinceKey_ = new QRadioButton(QStringLiteral("Записи, добавленные начиная с ключа:"), this);
    sinceKey_->setObjectName(QStringLiteral("sinceKeyRadio"));
    sinceKeyValue_ = new QSpinBox(this);
    sinceKeyValue_->setObjectName(QStringLiteral("sinceKeySpin"));
    sinceKeyValue_->setRange(1, 2147483647);
    layout->addWidget(view_);
    auto *sinceRow = new QHBoxLayout;
    sinceRow->addWidget(sinceKey_);
    sinceRow->addWidget(sinceKeyValue_);
    sinceRow->addStretch();
    layout->addLayout(sinceRow);

    group_ = new QCheckBox(QStringLiteral("Группировать по разделам ББК"), this);
    group_->setObjectName(QStringLiteral("groupCheck"));
    layout->addWidget(group_);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("listView"));
    text_->setReadOnly(true);
    text_->setMinimumSize(560, 300);
    layout->addWidget(text_);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("stateLabel"));
    layout->addWidget(state_);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Сохранить…"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("saveButton"));
    QPushButton *print = buttons->addButton(QStringLiteral("Печать"), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("printButton"));
    connect(print, &QPushButton::clicked, this, Guarded([this](bool) { Print(); }));
    QPushButton *close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(save, &QPushButton::clicked, this, Guarded([this](bool) { askAndSave(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    const auto reread = Guarded([this] {
        books_.clear();
        if (view_->isChecked()) {
            books_ = BooksOf(connection_, ViewKeys(table_));
        } else {
            BookSelection selection;
            selection.sinceKey = sinceKeyValue_->value();
            books_ = ReadCatalogueBooks(connection_, selection);
        }
        refresh();
    });
    connect(view_, &QRadioButton::toggled, this, [reread](bool) { reread(); });
    connect(sinceKeyValue_, &QSpinBox::valueChanged, this, [this, reread](int) {
        if (sinceKey_->isChecked())
            reread();
    });
    connect(title_, &QLineEdit::textChanged, this, Guarded([this](const QString &) { refresh(); }));
    connect(group_, &QCheckBox::toggled, this, Guarded([this](bool) { refresh(); }));
    reread();
}

QString LiteratureListDialog::TitleSuggestion(const QDate &today)
{
    const QString month = QLocale(QLocale::Russian).standaloneMonthName(today.month(), QLocale::LongFormat);
    return QStringLiteral("Новые поступления, %1 %2").arg(month.toLower()).arg(today.year());
}

LiteratureList LiteratureListDialog::List() const
{
    return BuildLiteratureList(books_, ListOptions{title_->text(), group_->isChecked()});
}

void LiteratureListDialog::refresh()
{
    const LiteratureList list = List();
    text_->setPlainText(ListPlainText(list));
    state_->setText(QStringLiteral("Записей в списке: %1").arg(list.Count()));
}

bool LiteratureListDialog::SaveTo(const QString &path)
{
    return RunGuarded([&] {
        const std::optional<ListFormat> format = ListFormatOf(path);
        if (!format)
            throw Exception(
                QStringLiteral("Список не записан: имя файла %1 должно оканчиваться на .pdf, .odt или "
                               ".txt.")
                    .arg(path));
        const LiteratureList list = List();
        if (list.Count() == 0)
            throw Exception(QStringLiteral("В списке нет ни одной записи: файл %1 не записан.").arg(path));
        const BusyCursor busy;
        WriteList(list, path, *format);
        state_->setText(QStringLiteral("Список (%1) записан в %2").arg(list.Count()).arg(path));
    });
}

bool LiteratureListDialog::Print()
{
    bool printed = false;
    RunGuarded([&] {
        const LiteratureList list = List();
        if (list.Count() == 0)
            throw Exception(QStringLiteral("В списке нет ни одной записи: печатать нечего."));
        const std::optional<PrintChoice> choice = AskPrintChoice({QStringLiteral("Список литературы"), this});
        if (!choice) {
            state_->setText(QStringLiteral("Печать отменена."));
            return;
        }
        const BusyCursor busy;
        PrintList(list, *choice);
        state_->setText(
            QStringLiteral("Список (%1) отправлен на принтер %2.").arg(list.Count()).arg(choice->printer));
        printed = true;
    });
    return printed;
}

void LiteratureListDialog::askAndSave()
{
    QString filter = QStringLiteral("OpenDocument (*.odt)");
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Список литературы"), QStringLiteral("список.odt"),
        QStringLiteral("OpenDocument (*.odt);;PDF (*.pdf);;Текст (*.txt)"), &filter,
        QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        SaveTo(path);
}
