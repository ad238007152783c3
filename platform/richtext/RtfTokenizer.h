#pragma once
// Splits RTF bytes into the tokens of the format: group braces, control words with their
// numeric parameters, control symbols, runs of literal text, \'hh bytes and \bin data.
// It knows nothing of what the words mean, except \bin, whose data must never be read as RTF.

#include <QByteArray>
#include <QByteArrayView>

struct RtfToken {
    enum class Kind {
        End,           // no more bytes
        GroupStart,    // {
        GroupEnd,      // }
        ControlWord,   // \word or \wordN
        ControlSymbol, // \ followed by one character that is not a letter
        Text,          // literal bytes, line ends removed
        HexByte,       // \'hh
        Binary,        // the data of \binN
    };

    Kind kind = Kind::End;
    QByteArrayView word;       // the control word's name (letters only)
    bool hasParameter = false; // whether a number followed the word
    int parameter = 0;         // the number, saturated to the range of int
    char symbol = 0;           // the character of a control symbol
    unsigned char byte = 0;    // the value of a \'hh byte
    QByteArrayView data;       // the bytes of a Text or Binary token
};

// The value of a hexadecimal digit, either case; -1 for any other character.
int HexDigitValue(char c);

class RtfTokenizer {
public:
    // The bytes must outlive the tokenizer: tokens point into them.
    explicit RtfTokenizer(QByteArrayView bytes) : bytes_(bytes) {}

    RtfToken Next();

    // Longer control word names are cut to this many letters, which no real word reaches.
    static constexpr qsizetype kMaxWordLength = 32;

private:
    RtfToken readControl();
    RtfToken readControlWord();
    RtfToken readHexByte();
    RtfToken readText();
    int readParameter(bool &present);
    bool atEnd() const { return position_ >= bytes_.size(); }
    char peek() const { return bytes_[position_]; }

    QByteArrayView bytes_;
    qsizetype position_ = 0;
};
