#pragma once
// The sound a lending window makes when it refuses a scan: the librarian at a scanner looks at
// the book, not the screen. One seam, so that a test counts the sounds instead of hearing them.

#include <functional>

// Sounds the refusal: QApplication::beep(), or what a test installed.
void SoundRefusal();

// Installs what SoundRefusal does instead of beeping; an empty function restores the beep.
void SetRefusalSound(std::function<void()> sound);
