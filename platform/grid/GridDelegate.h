#pragma once
// The grid's cell editor: a line edit over the current cell that takes at most as many
// characters as the cell's field holds. The delegate only makes and fills the editor; the grid
// decides when text is written into the field, so the view's own commit-on-close never writes.

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class QKeyEvent;
class QLineEdit;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Offered every key pressed in the editor; returns whether the grid took it.
    using KeyHandler = std::function<bool(QKeyEvent &)>;

    explicit GridDelegate(QObject *parent = nullptr);
    void SetKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }

    // The open editor, nullptr when none is open.
    QLineEdit *Editor() const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    // The user changed the editor's text (typing, deleting, pasting).
    void EditorTextEdited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyHandler keyHandler_;
    // Held as a plain widget: filters still see the editor while it is being destroyed, when
    // it is no longer a line edit.
    mutable QPointer<QWidget> editor_;
};
