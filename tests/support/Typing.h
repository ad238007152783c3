#pragma once
// Typing into a widget as a user types: each character is a key press carrying its text, so
// that Cyrillic arrives as typed (QTest::keyClicks aborts on characters outside Latin-1).

#include <QString>

class QWidget;

// Types `text` into `widget`, one key press (and release) per character, without modifiers.
void TypeText(QWidget *widget, const QString &text);
