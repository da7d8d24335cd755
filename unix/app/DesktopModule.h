#pragma once

#include "background/CommandLine.h"

// The program's side that needs Qt's widgets, in a module of its own beside the
// program ($libdir/<name>/desktop.so): the window, and a start at log-in whose
// check is due. The entry (main.cpp) loads it only then, so that a start
// at log-in that is not due ends without loading Qt's libraries. `command`
// is what the entry read of the arguments; in the window's mode they may be
// Qt's own, which the module takes.
extern "C" __attribute__((visibility("default"))) int RunDesktop(int argc, char** argv,
                                                                 const TCommandLine& command);

inline constexpr char kRunDesktop[] = "RunDesktop";
