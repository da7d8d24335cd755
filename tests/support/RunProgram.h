#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a program run by a test did.
struct ProgramRun {
    // Its exit status; on Linux, 128 + the signal's number when a signal
    // ended it, as a shell gives it; -1 when it did not end within 20 s.
    int status;
    std::string out;
    std::string err;
};

// Runs the program with these arguments in `folder`, with the test's
// environment, its output and errors in files that are gone after; on Linux
// in a process group of its own, which a Ctrl+C of a test's may go to without
// reaching the test. Ends it when it has not ended within 20 s.
ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder);
