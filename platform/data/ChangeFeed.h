#pragma once
// A source of the changes other programs store in a table, for the table component: the engine
// opens it, marked before the snapshot is read (so no change after the snapshot is missed; one
// in between comes again and repeats what the snapshot holds), and the table starts it once
// the snapshot is in. From then on it reports each batch of changes, and when it loses and
// finds again what it reads them from. An engine without such a source opens none.

#include "RecordChange.h"

#include <QString>
#include <functional>
#include <vector>

// Where the changes to a table are counted: a table of (key, change number) beside it.
struct ChangeCounter {
    QString table;  // the change counter's table
    QString key;    // its column of the changed record's key
    QString change; // its column of the change number
};

class ChangeFeed {
public:
    virtual ~ChangeFeed() = default;

    // Asks for changes every `intervalMs` from now on.
    virtual void Start(int intervalMs) = 0;

    // Each batch of changes, oldest first.
    std::function<void(std::vector<RecordChange>)> OnChanges;
    // False when the source can no longer be read (the changes wait there), true once it can
    // again.
    std::function<void(bool reachable)> OnReachable;
};
