#pragma once
// The busy cursor over every window of the program while a long command runs without returning
// to the message loop; the previous cursor comes back when the command ends, however it ends.
// The program's GUI application must exist, as it does whenever a command runs.

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();

    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
