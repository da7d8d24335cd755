#pragma once

#include "background/CommandLine.h"

// The check for scripts (--check), in a module of its own beside the desktop's
// ($libdir/<name>/console.so): the library's check (libupdatechecker.so), without
// Qt and the window's libraries, which a script's check has no use for. `command` is
// what the entry read of the arguments.
extern "C" __attribute__((visibility("default"))) int RunConsoleCheck(int argc, char** argv,
                                                                      const TCommandLine& command);

inline constexpr char kRunConsoleCheck[] = "RunConsoleCheck";
