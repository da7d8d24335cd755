#pragma once

#include <string>

// Where a check's log goes: the window's log, or standard output for a script.
// The lines are UTF-8, apart from what the fetched file brings, which is shown
// as the file has it.
class TCheckLog {
public:
    virtual void ClearLog() = 0;
    virtual void Log(const std::string& line) = 0;
    // Why a check or a download failed, a line for whoever reads the program's
    // output: the log keeps to its lines.
    virtual void ReportFailure(const std::string& line) = 0;

protected:
    ~TCheckLog() = default;
};
