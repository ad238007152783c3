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

// The `count` names of `sheets` nearest to `name`: those containing it first, then by edit distance.
QStringList NearestSheetNames(const std::vector<LabelSheet> &sheets, const QString &name, int count = 5);
