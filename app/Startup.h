#pragma once
// The program's start-up, shared by main() and the tests: title, current directory, and the
// four windows created in their fixed order.

class TApplication;

// Makes the program directory the current directory; a failure is ignored, as the files are
// then simply looked up wherever the current directory is.
void EnterProgramDirectory(const TApplication &application);

// Everything before the message loop. A failure here is fatal (the caller shows the fatal box).
void StartProgram(TApplication &application);
