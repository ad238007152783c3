#pragma once
// Gives meaning to the tokens of an RTF document: keeps the group stack with each group's
// destination and formatting, reads the font and colour tables and pictures, decodes text in
// its code page, and hands the visible content to the document writer.

#include "platform/richtext/CodePages.h"
#include "platform/richtext/RtfColors.h"
#include "platform/richtext/RtfDocumentWriter.h"
#include "platform/richtext/RtfFonts.h"
#include "platform/richtext/RtfFormats.h"
#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfTokenizer.h"

#include <memory>
#include <vector>

class RtfInterpreter {
public:
    RtfInterpreter(QTextDocument &document, const RtfReadLimits &limits);

    // Reads the whole document; `bytes` start with "{\rtf".
    RtfReadResult Run(QByteArrayView bytes);

private:
    enum class Destination { Body, FontTable, ColorTable, Picture };

    struct GroupState {
        Destination destination = Destination::Body;
        RtfCharacterFormat character;
        RtfParagraphFormat paragraph;
        int unicodeSkip = 1; // \uc: how many fallback characters follow each \u
        bool listText = false;
    };

    // Returns false once the outermost group has closed.
    bool dispatch(const RtfToken &token);
    void skipToken(const RtfToken &token);

    void openGroup();
    void closeGroup();
    void skipGroup();

    void onControlWord(const RtfToken &token);
    void onControlSymbol(char symbol);
    void onText(QByteArrayView bytes);
    void onHexByte(unsigned char byte);
    void onBinary(QByteArrayView bytes);

    bool onDestinationWord(RtfKeyword keyword);
    bool onDocumentWord(RtfKeyword keyword, bool hasParameter, int parameter);
    void onFontTableWord(RtfKeyword keyword, int parameter);
    void onColorTableWord(RtfKeyword keyword, int parameter);
    void onPictureWord(RtfKeyword keyword, int parameter);
    void onBodyWord(const RtfKeywordInfo &info, bool hasParameter, int parameter);

    // Unicode text: \uN, surrogate pairs, and the fallback characters it makes the reader skip.
    void onUnicode(int parameter);
    void appendCharacter(char32_t character);
    void resolveSurrogate();
    bool skipFallback();

    // Text waits in pendingBytes_ (undecoded, all in one code page) and pendingText_ until
    // something other than text comes, then goes to the destination in one piece.
    void decodePendingBytes();
    void flushText();
    int currentCodePage() const;
    // The Qt format of the current character properties. Every paragraph end asks for it, so
    // the last one made is kept until the properties or the font and colour tables change.
    QTextCharFormat currentCharFormat();
    void tablesChanged() { charFormatCached_ = false; }

    void beginPicture();
    void endPicture();

    GroupState &currentGroup() { return stack_.back(); }
    const GroupState &currentGroup() const { return stack_.back(); }

    QTextDocument &document_;
    RtfReadLimits limits_;
    std::vector<GroupState> stack_;
    RtfParagraphFormat lastParagraph_; // the paragraph state of the outermost group
    int skippedDepth_ = 0;             // > 0 while inside a group that is being skipped
    bool ignorableNext_ = false;       // after \*: skip the group unless its word is known
    int fallbackToSkip_ = 0;
    char16_t highSurrogate_ = 0;
    QByteArray pendingBytes_;
    QString pendingText_;

    int documentCodePage_ = kWesternCodePage;
    int defaultFont_ = -1;
    CodePageDecoder decoder_;
    RtfFontTable fonts_;
    RtfColorTable colors_;
    RtfDocumentWriter writer_;

    std::unique_ptr<RtfPicture> picture_;
    size_t pictureDepth_ = 0;
    qint64 picturePixels_ = 0;

    RtfReadResult result_;
    bool cutShort_ = false;

    bool charFormatCached_ = false;
    RtfCharacterFormat cachedCharacter_;
    QTextCharFormat cachedCharFormat_;
};
