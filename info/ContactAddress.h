#pragma once
// The contact address: the one e-mail address shown in the about box and written to by both
// mail links.

#include <QString>

inline const QString kContactAddress = QStringLiteral("tomariy@example.org");
