#pragma once
// The rich edit control of the program's windows: a multi-line text area that loads a file as
// RTF with its formatting, or as plain text when the file is not RTF, and lets the user edit
// what it shows. Nothing is ever written back.

#include <QTextEdit>
#include <optional>

// Honours the contract of the designer's rich edit: LoadFromFile replaces the whole content or
// fails leaving it untouched, and the selection is hidden while the control has no focus.
// Everything else (colours, scroll bars, wrapping, Tab) is set by the window that holds it.
class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    // Larger files are refused instead of being read whole into memory.
    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

    explicit TRichEdit(QWidget *parent = nullptr);

    // Replaces the content with the file's and puts the caret at the start. fileName is taken
    // relative to the current directory. Fails with EFOpenError, leaving the content as it was:
    // "Cannot open file <fileName>" (the name exactly as given) when the file cannot be opened
    // or is not a regular file (a pipe or a device would block or never end),
    // the same words with the reason when it is larger than kMaxFileBytes, and
    // "Failed to Load Stream" when its bytes cannot be read.
    void LoadFromFile(const QString &fileName);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Selection {
        int anchor = 0;
        int position = 0;
    };
    void hideSelection();
    void showHiddenSelection();

    std::optional<Selection> hiddenSelection_;
};
