#pragma once
// The typeface of the program's windows. Their layouts are fixed in pixels, so the text is sized
// in pixels too and keeps fitting the layout whatever the screen's resolution.

#include <QFont>

QFont DialogFont(int pixelSize, bool bold = false);
