// The about box: its definition comes from Unit3.ui; this file adds the fonts, the contact
// address, the labels' sizes and the two handlers.

#include "Unit3.h"

#include "ContactLink.h"
#include "platform/failure/Guard.h"

#include <QFontMetrics>
#include <climits>

TAboutBox *AboutBox = nullptr;

namespace {

// Sizes a label to its text as the designer's self-sizing labels do: one line as wide as the
// text; with word wrap, lines broken within the width the label was laid out with, the label
// narrowed to its widest line, or widened to a word that does not fit.
void sizeToText(QLabel &label)
{
    if (!label.wordWrap()) {
        label.resize(label.sizeHint());
        return;
    }
    const QRect room(0, 0, label.width(), INT_MAX);
    label.resize(label.fontMetrics().boundingRect(room, Qt::TextWordWrap, label.text()).size());
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent) : TDialogForm(parent)
{
    setupUi(this);
    setFont(DialogFont(11));
    Panel1->setFont(DialogFont(13, true));
    OKButton->setFont(DialogFont(13, true));
    Comments->setText(ContactAddress());
    for (QLabel *label : std::initializer_list<QLabel *>{ProductName, Version, Notice, Comments})
        sizeToText(*label);
    connect(OKButton, &QPushButton::clicked, this, Guarded([this](bool) { OKButtonClick(OKButton); }));
    connect(Comments, &ClickableLabel::clicked, this, Guarded([this] { CommentsClick(Comments); }));
}

// The button's own result has already ended the modal showing; closing is asked for as well.
void TAboutBox::OKButtonClick(QObject *)
{
    close();
}

void TAboutBox::CommentsClick(QObject *)
{
    WriteLetter(this);
}
