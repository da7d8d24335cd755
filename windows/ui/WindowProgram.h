#pragma once

#include "check/CheckedProgram.h"

// The program a window is for, and what its window is to it.
struct TWindowProgram {
    TCheckedProgram Program;
    // Whether the window shows the box of automatic checks: their start at
    // log-on starts this program, which a host's window cannot promise.
    bool AutomaticChecksBox = false;
    // Whether the window's end ends the thread's message loop: the program's
    // own window is the program, while a host's returns to the host.
    bool EndsTheLoop = false;
};

// This program's own window: its build settings, the version its executable
// carries, the box, and the program's end with the window's.
TWindowProgram OwnWindowProgram();
