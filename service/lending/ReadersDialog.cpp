/*
 * Lists the readers by surname, class and whether they have left, and runs the changes made to
 * them: adding, editing, leaving, deleting, importing and promotion. Listed() turns the filters
 * into readers and fill() puts them into the table, with the reader's id in the cells to lead back
 * from a row to the index. A change follows one path: ask or check over the index, write through
 * the session, which reloads, then refill the class box and the table. That reload invalidates
 * Reader pointers, so what is needed afterwards is copied beforehand.
 */
#include "ReadersDialog.h"

#include "LendingSession.h"
#include "ReaderEditDialog.h"
#include "catalogue/lending/ReaderRules.h"
#include "catalogue/lending/ReadersImport.h"
#include "platform/application/MessageBoxes.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>

namespace {

const QString kCaption = QStringLiteral("Читатели");
// Stands at position 0 of the class box. The code recognises it by that position and not by its
// text, so it must stay the first item.
const QString kAllGroups = QStringLiteral("все классы и группы");

// With auto-default off, Enter in the surname field does not press one of these buttons.
QPushButton *button(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(objectName);
    made->setAutoDefault(false);
    return made;
}

// What a promotion changes, group by group, for the librarian to agree to before it is stored.
QString promotionText(const LendingIndex &index, const std::vector<ReaderChange> &changes)
{
    // Counts readers by the pair of old and new class: two pupils going from 5А to 6А make one
    // line with the count 2. The map orders the lines as text, so 10А comes before 5А.
    std::map<std::pair<QString, QString>, int> moves;
    QStringList leaving;
    for (const ReaderChange &change : changes) {
        const Reader *reader = index.ReaderOf(change.reader);
        if (!reader)
            continue;
        // The two checks are independent: a reader whose class stays the same adds no move, yet is
        // still named below if the change carries a leaving date.
        if (change.group != reader->group)
            ++moves[{reader->group, change.group}];
        if (change.left.isValid())
            leaving.append(ShortName(*reader));
    }
    QStringList lines;
    for (const auto &[move, count] : moves)
        lines.append(QStringLiteral("%1 → %2: читателей %3").arg(move.first, move.second).arg(count));
    if (!leaving.isEmpty())
        lines.append(
            QStringLiteral("Выбывают (выпускники, сдавшие всё): %1").arg(leaving.join(QStringLiteral(", "))));
    return lines.join(u'\n');
}

} // namespace

// The session is built before the widgets and throws when the connection may not lend, so the
// window is not shown in that case.
ReadersDialog::ReadersDialog(CatalogueStore &store, LendingStore &lending, const LendingSettings &settings,
                             const LabelSettings &labels, QWidget *parent)
    : QDialog(parent), session_(std::make_unique<LendingSession>(store, lending, settings)), labels_(labels)
{
    setObjectName(QStringLiteral("ReadersDialog"));
    setWindowTitle(kCaption);
    surname_ = new QLineEdit(this);
    surname_->setObjectName(QStringLiteral("surnameEdit"));
    surname_->setPlaceholderText(QStringLiteral("фамилия или её начало"));
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("groupBox"));
    showLeft_ = new QCheckBox(QStringLiteral("с выбывшими"), this);
    showLeft_->setObjectName(QStringLiteral("showLeftBox"));
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("readersTable"));
    // The headings must stay in the order of the values in fill(), which are placed by position.
    table_->setHorizontalHeaderLabels({QStringLiteral("Билет"), QStringLiteral("Фамилия"),
                                       QStringLiteral("Имя"), QStringLiteral("Отчество"),
                                       QStringLiteral("Класс"), QStringLiteral("Категория"),
                                       QStringLiteral("Выбыл"), QStringLiteral("На руках")});
    // The cells are for reading; changes go through the edit window, where the readers' rules are
    // checked.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    sheet_ = new QComboBox(this);
    sheet_->setObjectName(QStringLiteral("sheetBox"));
    // Editable, so that a template name missing from the configured sheets can be typed.
    sheet_->setEditable(true);
    for (const LabelSheet &sheet : labels_.sheets)
        sheet_->addItem(sheet.name);
    sheet_->setToolTip(
        QStringLiteral("лист из [labels] файла tomariy.conf или шаблон glabels, например Avery L7160"));
    start_ = new QSpinBox(this);
    start_->setObjectName(QStringLiteral("startSpin"));
    // Labels on a sheet are counted from 1, not from 0.
    start_->setRange(1, 999);
    addressee_ = new QComboBox(this);
    addressee_->setObjectName(QStringLiteral("addresseeBox"));
    addressee_->addItem(QStringLiteral("родителям"), int(LetterAddressee::Parents));
    addressee_->addItem(QStringLiteral("классным руководителям"), int(LetterAddressee::ClassTeacher));
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("stateLabel"));
    state_->setWordWrap(true);

    auto *add = button(QStringLiteral("Добавить…"), QStringLiteral("addButton"), this);
    auto *edit = button(QStringLiteral("Изменить…"), QStringLiteral("editButton"), this);
    auto *leave = button(QStringLiteral("Выбыл / вернуть"), QStringLiteral("leaveButton"), this);
    auto *remove = button(QStringLiteral("Удалить"), QStringLiteral("deleteButton"), this);
    auto *import = button(QStringLiteral("Импорт списка класса…"), QStringLiteral("importButton"), this);
    auto *promote =
        button(QStringLiteral("Перевод в следующий класс…"), QStringLiteral("promoteButton"), this);
    auto *cards = button(QStringLiteral("Билеты…"), QStringLiteral("cardsButton"), this);
    auto *overdue = button(QStringLiteral("Список задолжников…"), QStringLiteral("overdueButton"), this);
    auto *letters = button(QStringLiteral("Письма…"), QStringLiteral("lettersButton"), this);
    auto *close = button(QStringLiteral("Закрыть"), QStringLiteral("closeButton"), this);
    connect(surname_, &QLineEdit::textChanged, this, Guarded([this](const QString &) { fill(); }));
    connect(group_, &QComboBox::currentIndexChanged, this, Guarded([this](int) { fill(); }));
    connect(showLeft_, &QCheckBox::toggled, this, Guarded([this](bool) { fill(); }));
    connect(table_, &QTableWidget::cellDoubleClicked, this, Guarded([this](int, int) { editReader(); }));
    connect(add, &QPushButton::clicked, this, Guarded([this](bool) { addReader(); }));
    connect(edit, &QPushButton::clicked, this, Guarded([this](bool) { editReader(); }));
    connect(leave, &QPushButton::clicked, this, Guarded([this](bool) { leaveOrReturn(); }));
    connect(remove, &QPushButton::clicked, this, Guarded([this](bool) { deleteReader(); }));
    connect(import, &QPushButton::clicked, this, Guarded([this](bool) { askImport(); }));
    connect(promote, &QPushButton::clicked, this, Guarded([this](bool) { Promote(); }));
    connect(cards, &QPushButton::clicked, this, Guarded([this](bool) { askCards(); }));
    connect(overdue, &QPushButton::clicked, this, Guarded([this](bool) { askOverdue(); }));
    connect(letters, &QPushButton::clicked, this, Guarded([this](bool) { askLetters(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Фамилия:"), this));
    filters->addWidget(surname_, 1);
    filters->addWidget(new QLabel(QStringLiteral("Класс:"), this));
    filters->addWidget(group_);
    filters->addWidget(showLeft_);
    auto *readerButtons = new QHBoxLayout;
    for (QPushButton *each : {add, edit, leave, remove, import, promote})
        readerButtons->addWidget(each);
    auto *documents = new QGridLayout;
    documents->addWidget(new QLabel(QStringLiteral("Лист этикеток:"), this), 0, 0);
    documents->addWidget(sheet_, 0, 1);
    documents->addWidget(new QLabel(QStringLiteral("с этикетки:"), this), 0, 2);
    documents->addWidget(start_, 0, 3);
    documents->addWidget(cards, 0, 4);
    documents->addWidget(overdue, 1, 1);
    documents->addWidget(addressee_, 1, 3);
    documents->addWidget(letters, 1, 4);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(state_, 1);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(table_, 1);
    layout->addLayout(readerButtons);
    layout->addLayout(documents);
    layout->addLayout(bottom);
    resize(900, 600);
    // The class box comes first because fill() reads the chosen class from it. It is filled with
    // its signals blocked, so the table needs this call of its own.
    fillGroups();
    fill();
}

ReadersDialog::~ReadersDialog() = default;

// Returns the button pressed, which the callers compare with IDOK; closing or cancelling a
// question counts as a no.
int ReadersDialog::box(const QString &text, unsigned style)
{
    return ShowMessageBox({text, kCaption, style, this});
}

void ReadersDialog::fillGroups()
{
    // «All classes» is remembered as an empty string, so it is not searched for among the class
    // names later.
    const QString current = group_->currentIndex() > 0 ? group_->currentText() : QString();
    // Clearing and refilling would otherwise emit currentIndexChanged and run fill() over a
    // half-built list of classes.
    const QSignalBlocker quiet(group_);
    group_->clear();
    group_->addItem(kAllGroups);
    group_->addItems(ReaderGroups(session_->Index()));
    // A class can disappear, for example after a promotion. Then findText gives -1, and the box
    // falls back to 0, all classes, instead of showing nothing.
    const int found = current.isEmpty() ? 0 : group_->findText(current);
    group_->setCurrentIndex(std::max(found, 0));
}

// Gathers readers in three groups: the pupils of the chosen class or of every class, those who
// have left, and those without a class. The surname then narrows the result without changing its
// order. Copies are returned, so the list stays valid after the session reloads.
std::vector<Reader> ReadersDialog::Listed() const
{
    const LendingIndex &index = session_->Index();
    const QStringList groups =
        group_->currentIndex() > 0 ? QStringList{group_->currentText()} : ReaderGroups(index);
    std::vector<const Reader *> readers;
    for (const QString &group : groups)
        for (const Reader *pupil : ClassPupils(index, group))
            readers.push_back(pupil);
    // Those who left appear when the box is ticked, under all classes or under their own, compared
    // without case: a former pupil of «5а» is listed under «5А». Present readers with a blank
    // class have no class to be found under, so they appear when all classes are shown.
    for (const Reader &reader : index.Snapshot().readers)
        if ((reader.HasLeft() && showLeft_->isChecked() &&
             (group_->currentIndex() == 0 ||
              reader.group.compare(group_->currentText(), Qt::CaseInsensitive) == 0)) ||
            (!reader.HasLeft() && reader.group.trimmed().isEmpty() && group_->currentIndex() == 0))
            readers.push_back(&reader);
    std::vector<Reader> listed;
    const QString typed = surname_->text().trimmed();
    // Matching is by address, which works because the lookups and the loop above point at the
    // readers of the same snapshot. With nothing typed the set is not consulted.
    QSet<const Reader *> found;
    for (const Reader *reader : ReadersBySurname(index, typed))
        found.insert(reader);
    for (const Reader *reader : readers)
        if (typed.isEmpty() || found.contains(reader))
            listed.push_back(*reader);
    return listed;
}

void ReadersDialog::fill()
{
    const std::vector<Reader> readers = Listed();
    // Rows beyond the new count are dropped here. In the rows that remain, setItem replaces the
    // old cells, and the table owns and deletes them.
    table_->setRowCount(int(readers.size()));
    for (int row = 0; row < int(readers.size()); ++row) {
        const Reader &reader = readers[size_t(row)];
        const QStringList values = {reader.card,
                                    reader.surname,
                                    reader.name,
                                    reader.patronymic,
                                    reader.group,
                                    CategoryName(reader.category),
                                    RegisterDate(reader.left),
                                    QString::number(session_->Index().OpenLoansOf(reader.id).size())};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(values[column]);
            // The row number says nothing about the reader once the filter changes, so the id is
            // kept in the cell; chosen() and chosenOrListed() read it from column 0.
            item->setData(Qt::UserRole, reader.id);
            table_->setItem(row, column, item);
        }
    }
    table_->resizeColumnsToContents();
}

// The pointer leads into the session's index and is valid until the next reload.
const Reader *ReadersDialog::chosen() const
{
    // With no current row the item is null. A current row can also remain when nothing is
    // selected, so the selection is checked as well.
    const QTableWidgetItem *item = table_->item(table_->currentRow(), 0);
    return item && table_->selectionModel()->hasSelection()
               ? session_->Index().ReaderOf(item->data(Qt::UserRole).toLongLong())
               : nullptr;
}

const Reader *ReadersDialog::chosenOrAsk()
{
    const Reader *reader = chosen();
    if (!reader)
        state_->setText(QStringLiteral("Выберите читателя в списке."));
    return reader;
}

// A selection narrows the list, and no selection means the whole list: with 30 readers listed and
// 3 rows selected, the 3 come back, otherwise the 30. Filtering Listed() keeps the order of the
// table, whatever order the rows were selected in.
std::vector<Reader> ReadersDialog::chosenOrListed() const
{
    QSet<qint64> ids;
    for (const QModelIndex &row : table_->selectionModel()->selectedRows())
        ids.insert(table_->item(row.row(), 0)->data(Qt::UserRole).toLongLong());
    std::vector<Reader> readers = Listed();
    if (!ids.isEmpty())
        readers.erase(std::remove_if(readers.begin(), readers.end(),
                                     [&](const Reader &r) { return !ids.contains(r.id); }),
                      readers.end());
    return readers;
}

// To be called after the session has stored a change and reloaded. The class box is rebuilt before
// the table because the change may have added or emptied a class.
void ReadersDialog::showChanged(const QString &state)
{
    fillGroups();
    fill();
    state_->setText(state);
}

void ReadersDialog::addReader()
{
    Reader fresh;
    // A new reader starts in the class being looked at; under all classes the field stays empty.
    if (group_->currentIndex() > 0)
        fresh.group = group_->currentText();
    ReaderEditDialog dialog(session_->Index(), fresh, session_->Today(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Reader reader = dialog.Result();
    // An empty card field asks for a number. It is worked out from the readers in the snapshot,
    // when the window has already been accepted.
    if (reader.card.isEmpty())
        reader.card = NextCardNumber(session_->Index().Snapshot().readers);
    // The message uses the readers returned by the store and not the one passed in.
    const std::vector<Reader> added = session_->AddReaders({reader});
    showChanged(
        QStringLiteral("Добавлен читатель %1, билет %2.").arg(FullName(added.front()), added.front().card));
}

void ReadersDialog::editReader()
{
    const Reader *reader = chosenOrAsk();
    if (!reader)
        return;
    ReaderEditDialog dialog(session_->Index(), *reader, session_->Today(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A copy, since WriteReader reloads and `reader` is not valid after that.
    Reader changed = dialog.Result();
    if (changed.card.isEmpty())
        changed.card = NextCardNumber(session_->Index().Snapshot().readers);
    session_->WriteReader(changed);
    showChanged(QStringLiteral("Сохранён читатель %1.").arg(FullName(changed)));
}

void ReadersDialog::leaveOrReturn()
{
    const Reader *reader = chosenOrAsk();
    if (!reader)
        return;
    // The change is made to a copy, which also supplies the name for the message once the reload
    // has invalidated `reader`.
    Reader changed = *reader;
    if (reader->HasLeft()) {
        // An empty date is what makes a reader present again. Coming back is not put to a
        // question, as it can be undone with the same button.
        changed.left = QDate();
        session_->WriteReader(changed);
        showChanged(QStringLiteral("%1 снова читатель библиотеки.").arg(FullName(changed)));
        return;
    }
    // The rules answer with a text, and an empty one means there is no objection. They are asked
    // before the librarian is, so nobody confirms a step that would then be refused.
    if (const QString refusal = LeaveRefusal(session_->Index(), *reader); !refusal.isEmpty()) {
        box(refusal, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (box(QStringLiteral("Отметить читателя %1 выбывшим с сегодняшнего дня? Он останется в истории выдач, "
                           "но книги ему выдаваться не будут.")
                .arg(FullName(*reader)),
            MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    changed.left = session_->Today();
    session_->WriteReader(changed);
    showChanged(QStringLiteral("%1 отмечен выбывшим.").arg(FullName(changed)));
}

void ReadersDialog::deleteReader()
{
    const Reader *reader = chosenOrAsk();
    if (!reader)
        return;
    if (const QString refusal = DeleteRefusal(session_->Index(), *reader); !refusal.isEmpty()) {
        box(refusal, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Taken before the deletion: afterwards the reader is gone from the reloaded index, and the
    // message still needs the name.
    const QString name = FullName(*reader);
    // The second button is the default, so an Enter pressed by habit cancels and does not delete.
    if (box(QStringLiteral("Удалить читателя %1? Книг он не брал; удаление не отменить.").arg(name),
            MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    session_->DeleteReader(reader->id);
    showChanged(QStringLiteral("Читатель %1 удалён.").arg(name));
}

// Reads, checks, asks and only then stores; true means the readers were added. An unreadable file,
// a refused list, a cancelled question and a failed store each end in false with nobody added.
bool ReadersDialog::ImportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        box(QStringLiteral("Файл %1 не прочитан: %2. Никто не добавлен.")
                .arg(QDir::toNativeSeparators(path), file.errorString()),
            MB_OK | MB_ICONERROR);
        return false;
    }
    std::vector<Reader> readers;
    try {
        readers = ReadReaders(file.readAll(), session_->Index(), session_->Today());
    } catch (const Exception &refused) {
        // A refused list names every bad row with its line: all of them, so that one pass fixes the file.
        box(QStringLiteral("Список %1 не принят.\n%2").arg(QDir::toNativeSeparators(path), refused.Message()),
            MB_OK | MB_ICONERROR);
        return false;
    }
    // The classes are named once each, in the order they first occur in the file, so that a list
    // of the wrong class is noticed before it is added.
    QStringList groups;
    for (const Reader &reader : readers)
        if (!groups.contains(reader.group))
            groups.append(reader.group);
    if (box(QStringLiteral("В списке читателей: %1 (%2). Добавить их?")
                .arg(readers.size())
                .arg(groups.join(QStringLiteral(", "))),
            MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    // The list is added in one transaction, so a failure leaves no part of it behind, and the
    // table needs no refilling.
    if (!RunGuarded([&] { session_->AddReaders(readers); }))
        return false;
    showChanged(QStringLiteral("Добавлено читателей: %1.").arg(readers.size()));
    return true;
}

bool ReadersDialog::Promote()
{
    const QDate today = session_->Today();
    // The plan is made over the session's snapshot and stores nothing yet; the librarian sees the
    // summary of this same list of changes that is stored afterwards.
    const std::vector<ReaderChange> changes =
        PlanPromotion(session_->Index(), session_->Settings().lastClass, today);
    if (changes.empty()) {
        box(QStringLiteral("Переводить некого: нет учащихся в классах."), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // The summary has to be made before StorePromotion: it compares each change with the reader's
    // old class, and after the reload the index holds the new one.
    if (box(QStringLiteral("Перевод в следующий класс с %1:\n%2\n\nПеревести?")
                .arg(RegisterDate(today), promotionText(session_->Index(), changes)),
            MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    session_->StorePromotion(changes);
    fillGroups();
    fill();
    state_->setText(QStringLiteral("Классы переведены: изменено читателей: %1.").arg(changes.size()));
    return true;
}

void ReadersDialog::askImport()
{
    QFileDialog dialog(this, QStringLiteral("Список класса"), QDir::homePath(),
                       QStringLiteral("Списки (*.csv *.txt);;Все файлы (*)"));
    dialog.setObjectName(QStringLiteral("classListFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // One existing file can be picked, so the first selected name is the whole selection.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ImportFile(dialog.selectedFiles().front());
}
