#pragma once

#include <string>

// The running program's own file, which the kernel keeps a link to whatever its
// folder is called: opened through the link, it is read as bytes, never as
// text that must be UTF-8.
inline constexpr char kRunningProgram[] = "/proc/self/exe";

// The running program's absolute path, as the file system spells it: bytes in
// no particular encoding. Empty when the kernel cannot name it.
std::string RunningProgramPath();
