#pragma once
// Whether the program would open a catalogue, asked of the program's own data components, so
// that the tool refuses what the program refuses, with the same texts.

#include <QString>

class TADOConnection;

// Opens the table Main with the program's own settings and fields over `connection`, then
// closes it again; returns the failure text the program would show, or an empty string.
QString ProgramOpeningFailure(TADOConnection &connection);
