#pragma once
// The main window's caption on a catalogue the program may only read from a server (the reader
// role, a standby): the designed caption followed by " — только чтение". A file, read-only or
// not, keeps the designed caption.

class QWidget;
class TADOConnection;
class TADOTable;

void MarkReadOnlyCaption(QWidget &window, const TADOConnection &connection, const TADOTable &table);
