/*
 * Keeps one replacement sound for the whole process in a function-local static; while it is empty,
 * refusals beep.
 */
#include "RefusalSound.h"

#include <QApplication>

namespace {

std::function<void()> &installedSound()
{
    static std::function<void()> sound;
    return sound;
}

} // namespace

void SoundRefusal()
{
    if (installedSound())
        installedSound()();
    else
        QApplication::beep();
}

void SetRefusalSound(std::function<void()> sound)
{
    installedSound() = std::move(sound);
}
