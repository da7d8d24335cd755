#pragma once

#include <string>

// A line for whoever reads the program's output, where a Windows program
// writes it: to the debugger (DebugView and the like) and to standard error,
// when the program has one.
void WriteDiagnostic(const std::string& line);
