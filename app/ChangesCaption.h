#pragma once
// The main window's caption while other workstations' changes cannot be shown: when the feed
// that brings them loses the server, the caption says that their records are not being updated
// here and that this window's own stores work as before; once the feed reaches the server
// again, it says for a while that their changes show again, then returns to what it was. Only
// a catalogue on a server has the feed: on a file the caption never changes.

class QWidget;
class TADOTable;

void ShowChangesReachInCaption(QWidget &window, const TADOTable &table);
