#pragma once

#include "check/CheckedProgram.h"

#include <string>

// The program a window is for, and where its user's records are kept.
struct TWindowProgram {
    TCheckedProgram Program;
    // The name of the program's folder of the user's configuration
    // (ConfigFolder::ProgramFolder), where its settings and its record of
    // accepted signatures live: this program's own name, or a host's.
    std::string Name;
    // Whether the window shows the box of automatic checks: their start at
    // log-in starts this program, which a host's window cannot promise.
    bool AutomaticChecksBox = false;
};

// This program's own window: its build settings, the version its executable
// carries, its folder, and the box.
TWindowProgram OwnWindowProgram();
