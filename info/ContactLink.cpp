// The mailto: link to the contact address and its one way of being opened.

#include "ContactLink.h"

#include "platform/shell/ShellExecute.h"

QString ContactAddress()
{
    return QStringLiteral(TOMARIY_CONTACT_ADDRESS);
}

QString ContactLink()
{
    return QStringLiteral("mailto:") + ContactAddress();
}

// The mail program is always asked to show itself normally: a message window started hidden
// would leave the user with nothing to write in and a program that cannot be reached.
void WriteLetter(QWidget *owner)
{
    ShellExecute(owner, QStringLiteral("open"), ContactLink(), QString(), QString(), SW_SHOWNORMAL);
}
