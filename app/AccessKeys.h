#pragma once
// Access keys of menu items: each item gets the first character of its caption that is a Latin
// letter or a digit and that no earlier item of the same menu uses (Cyrillic letters never
// become access keys), marked with "&" for Qt.

#include <QStringList>

QStringList WithAccessKeys(const QStringList &captions);
