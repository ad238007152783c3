#pragma once
// The sheets of labels that Debian's glabels-data package describes, read from its template XML
// where the package put it (none of its files ship with us): each template's page, label size and
// grids, named "Brand Part" as the packets are labelled ("Avery L7160", "Zweckform 3474").

#include "catalogue/shelfmarks/LabelSheet.h"

#include <QStringList>

// Where glabels' templates are installed on Debian.
QStringList DefaultGlabelsFolders();

// Every sheet of the templates in the first of `folders` that has them; a template that is no
// sheet of rectangular, round or CD labels on a page is left out. Throws Exception naming the
// package to install when no folder has templates, or a file that is not well-formed XML.
std::vector<LabelSheet> ReadGlabelsTemplates(const QStringList &folders = DefaultGlabelsFolders());

// The sheet called `name` (letter case and runs of spaces aside) among `sheets`, the library's own
// sheets first. Throws Exception with the nearest known names when there is none.
LabelSheet FindSheet(const std::vector<LabelSheet> &sheets, const QString &name);

// The sheet the librarian names: one of the library's own (tomariy.conf's [labels] sheets) first,
// else one of glabels' templates in `folders`. Throws as ReadGlabelsTemplates when the name is
// none of the library's and the templates are missing, and as FindSheet, with the nearest names of
// both, when it is none of either.
LabelSheet SheetNamed(const QString &name, const std::vector<LabelSheet> &own,
                      const QStringList &folders = DefaultGlabelsFolders());

// The `count` names of `sheets` nearest to `name`: those containing it first, then by edit distance.
QStringList NearestSheetNames(const std::vector<LabelSheet> &sheets, const QString &name, int count = 5);
