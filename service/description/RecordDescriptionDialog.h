#pragma once
// "Описание записи": one record's eight fields (read-only here: the grid edits them), its fuller
// record (editable), and the bibliographic description below, rebuilt as the librarian types.
// "Сохранить" stores the fuller record at once; a refusal is shown in the application error box
// and what was typed stays in the window. Closing the window over changes not stored asks
// "Сохранить изменения?" first. Where tomariy.conf names the library's author table and the
// record has no author mark, the mark computed from it stands in its line as a proposal, stored
// only when the librarian saves.

#include "catalogue/description/CatalogueBooks.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TADOConnection;

class RecordDescriptionDialog : public QDialog {
    Q_OBJECT
public:
    RecordDescriptionDialog(QWidget *parent, TADOConnection &connection, CatalogueBook book);

    FullerRecord Typed() const;
    QString DescriptionText() const;
    // Stores what is typed; returns whether the database took it.
    bool Save();
    // "Закрыть", Escape and the close box: asks first when what is typed is not stored; "Да"
    // stores it (and a refusal keeps the window open), "Нет" drops it, "Отмена" stays.
    void reject() override;

private:
    void rebuildDescription();
    void proposeAuthorMark();

    TADOConnection &connection_;
    CatalogueBook book_;
    std::array<QLineEdit *, kTypedFullerColumns> fullerEdits_{};
    QPlainTextEdit *description_ = nullptr;
    QLabel *state_ = nullptr;
    QString proposal_; // what the window says of the proposed author mark, or why there is none
};
