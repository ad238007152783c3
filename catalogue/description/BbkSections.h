#pragma once
// The sections of ББК (Библиотечно-библиографическая классификация) by which a library groups
// its books: lists of literature by section, and the books of account by the content sections
// of their second sheet. One table (BbkSections.cpp) names every first level of the tables a
// small library uses: the two-digit classes of the medium tables ("84" Художественная литература)
// and the letter notation of the tables for children's and school libraries ("Д", "Р", "Ш").

#include <QString>

// The first level of a ББК index: its leading digits ("84" of "84(2Рос=Рус)6", "51" of
// "51.1(2)09"), or, for the letter notation of the children's and school tables, its letter
// ("Ш" of "Ш5(2)", "Д" of "Д7"). Empty for an empty index or one that begins otherwise.
QString BbkFirstLevel(const QString &bbk);

// The name of the section of a first level ("Художественная литература" for "84"); a class the
// table does not name takes the name of its main division ("Техника. Технические науки" for
// "3x"). Empty for a first level the table does not know at all.
QString BbkSectionName(const QString &firstLevel);
