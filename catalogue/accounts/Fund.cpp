/*
 * Gives the Russian adjective for a fund; whatever is not Main reads as the textbook one.
 */
#include "Fund.h"

QString FundName(Fund fund)
{
    return fund == Fund::Main ? QStringLiteral("основной") : QStringLiteral("учебный");
}
