#pragma once
// The search types of the search dialog: which book field each item of its list filters on, the
// filter expression built from a field and a search text, and the list itself, in which the
// user picks a search type by choosing an item or by typing its first letters.

#include <QComboBox>
#include <QString>

class QInputMethodEvent;
class QKeyEvent;

// The number of items in the search type list, the placeholder at position 0 included.
int SearchTypeCount();

// The text of the item at `searchType`, counted from 0.
QString SearchTypeText(int searchType);

// The column that `searchType` filters on; empty for the placeholder and for any position
// that is not an item (-1, no item chosen).
QString SearchColumn(int searchType);

// The filter that lets through the records whose `column` equals `text`: the column, "=", and
// the text quoted as a literal with every single quote doubled. The text goes in exactly as
// given: it is neither trimmed nor changed in letter case.
QString SearchFilterExpression(const QString &column, const QString &text);

// The editable search type list. Typing completes: each typed character chooses the first item
// whose text begins with the text typed so far (letter case ignored), shows its full text and
// selects the completed tail; where no item begins so, the character is typed as usual and no
// item is chosen. Backspace, and any other edit that does not complete, leaves no item chosen.
// Text that an input method commits (dead keys, compose, IBus, Fcitx) completes as typed keys do.
//
// QComboBox would choose an item by itself when the edit part loses the focus while it holds an
// item's exact text; the list keeps its own chosen item instead, so that a text that was not
// completed (pasted, or left by Backspace) stays unchosen.
class SearchTypeList : public QComboBox {
    Q_OBJECT
public:
    explicit SearchTypeList(QWidget *parent = nullptr);

    // The position of the chosen item; -1 when the text in the edit part chose none.
    int ItemIndex() const { return itemIndex_; }
    // Chooses an item and shows its text (-1 chooses none and empties the edit part).
    void SetItemIndex(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool completeTyping(const QString &typed);
    int firstItemBeginningWith(const QString &text) const;
    void forgetChoice() { itemIndex_ = -1; }

    int itemIndex_ = -1;
};
