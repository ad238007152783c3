#include "GridDelegate.h"

#include "GridModel.h"
#include "platform/data/Fields.h"

#include <QKeyEvent>
#include <QLineEdit>

GridDelegate::GridDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QLineEdit *GridDelegate::Editor() const
{
    // A closed editor is hidden at once and deleted later.
    if (!editor_ || editor_->isHidden())
        return nullptr;
    return qobject_cast<QLineEdit *>(editor_.data());
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("InplaceEditor"));
    editor->setFrame(false);
    const auto *model = qobject_cast<const GridModel *>(index.model());
    if (const TField *field = model ? model->FieldOfColumn(index.column()) : nullptr;
        field && field->Size > 0)
        editor->setMaxLength(field->Size);
    connect(editor, &QLineEdit::textEdited, this, &GridDelegate::EditorTextEdited);
    editor_ = editor;
    return editor;
}

// The view also calls this when the cell's value changes while the editor is open; typing that
// has not been written yet is kept then.
void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *lineEdit = qobject_cast<QLineEdit *>(editor);
    if (!lineEdit || lineEdit->isModified())
        return;
    lineEdit->setText(index.data(Qt::EditRole).toString());
    lineEdit->selectAll();
}

void GridDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {}

// Keys reach the grid before the line edit sees them, so navigation, Enter and Esc work the same
// with the editor open. The base filter is left out on purpose: it would close the editor when
// the focus leaves it (a message box, a tool button), dropping what was typed.
bool GridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != editor_ || !keyHandler_)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Esc belongs to the grid, not to a shortcut of the window around it.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape)
            event->accept();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    return keyHandler_(*static_cast<QKeyEvent *>(event));
}
