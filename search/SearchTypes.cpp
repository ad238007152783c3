#include "SearchTypes.h"

#include "platform/failure/Guard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <array>

namespace {

struct SearchType {
    const char16_t *text;
    const char16_t *column; // empty for the placeholder
};

// The items by position. The book field Объем has no item: extents are not searched.
constexpr std::array<SearchType, 8> kSearchTypes{{
    {u"-----выберите нужный тип поиска-----", u""},
    {u"по УДК", u"УДК"},
    {u"по ББК", u"ББК"},
    {u"по автору", u"Автор"},
    {u"по названию", u"Название"},
    {u"по издательству", u"Издательство"},
    {u"по году", u"Год"},
    {u"по ISBN", u"ISBN"},
}};

bool isItem(int searchType)
{
    return searchType >= 0 && searchType < int(kSearchTypes.size());
}

// A key that types text into the edit part, as opposed to a shortcut or a movement.
bool typesText(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.isEmpty() || !text.front().isPrint())
        return false;
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

int SearchTypeCount()
{
    return int(kSearchTypes.size());
}

QString SearchTypeText(int searchType)
{
    return isItem(searchType) ? QString::fromUtf16(kSearchTypes[size_t(searchType)].text) : QString();
}

QString SearchColumn(int searchType)
{
    return isItem(searchType) ? QString::fromUtf16(kSearchTypes[size_t(searchType)].column) : QString();
}

QString SearchFilterExpression(const QString &column, const QString &text)
{
    QString literal = text;
    literal.replace(u'\'', QStringLiteral("''"));
    return column + QStringLiteral("='") + literal + u'\'';
}

SearchTypeList::SearchTypeList(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // QComboBox looks the edit part's text up among the items when editing finishes (the focus
    // leaves it, or Enter), and chooses the item it finds; here only completion and the
    // drop-down part choose.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);

    for (int i = 0; i < SearchTypeCount(); ++i)
        addItem(SearchTypeText(i));
    SetItemIndex(0);

    // A choice from the drop-down part, by the arrow keys or by the wheel.
    connect(this, &QComboBox::activated, this, Guarded([this](int index) { itemIndex_ = index; }));
    // Any edit of the text by the user that completion did not handle: paste, cut, Delete.
    connect(lineEdit(), &QLineEdit::textEdited, this, Guarded([this](const QString &) { forgetChoice(); }));
}

void SearchTypeList::SetItemIndex(int index)
{
    setCurrentIndex(index);
    setEditText(itemText(index));
    itemIndex_ = index;
}

void SearchTypeList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace) {
        QComboBox::keyPressEvent(event);
        forgetChoice();
        return;
    }
    if (typesText(*event) && completeTyping(event->text()))
        return;
    QComboBox::keyPressEvent(event);
}

// A commit that replaces text around the caret (some input methods correct what they committed)
// is left to the edit part. Otherwise the composing text the input method showed so far ends
// first, as the edit part would end it, and the commit then completes as typed keys do; composing
// text that comes with the commit starts afresh after it.
void SearchTypeList::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty() || event->replacementLength() != 0 || !committed.front().isPrint()) {
        QComboBox::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent endComposing;
    QComboBox::inputMethodEvent(&endComposing);
    if (!completeTyping(committed)) {
        QComboBox::inputMethodEvent(event);
        return;
    }
    event->accept();
    if (!event->preeditString().isEmpty()) {
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QComboBox::inputMethodEvent(&composing);
    }
}

// Completes the text as it would read with `typed` put in place of the selection (or at the
// caret). Returns false when no item begins with that text, leaving the key to be typed as usual.
bool SearchTypeList::completeTyping(const QString &typed)
{
    QLineEdit *edit = lineEdit();
    const bool replacing = edit->hasSelectedText();
    const int start = replacing ? edit->selectionStart() : edit->cursorPosition();
    const int removed = replacing ? edit->selectionLength() : 0;
    const QString typedSoFar = QString(edit->text()).replace(start, removed, typed);

    const int match = firstItemBeginningWith(typedSoFar);
    if (match < 0)
        return false;
    const QString item = itemText(match);
    setCurrentIndex(match);
    edit->setText(item);
    edit->setSelection(int(typedSoFar.size()), int(item.size() - typedSoFar.size()));
    itemIndex_ = match;
    return true;
}

int SearchTypeList::firstItemBeginningWith(const QString &text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}
