// The desk window as the README pictures it: the made-up school library of the windows' tests,
// a pupil's card scanned, one book taken back, a book and a textbook lent and one refused at the limit. It
// stays open until scripts/screenshot-lending.sh has taken its picture and ends it.

#include "LendingFixture.h"
#include "platform/application/TApplication.h"
#include "service/lending/LendingDeskDialog.h"
#include "service/lending/RefusalSound.h"

int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    SetRefusalSound([] {});
    LendingFixture library;
    LendingDeskDialog desk(*library.store, library.lending, library.settings, nullptr);
    desk.show();
    for (const char *scan : {"R000003", "4", "7", "2", "1"})
        desk.Scanned(QString::fromLatin1(scan));
    return desk.exec();
}
