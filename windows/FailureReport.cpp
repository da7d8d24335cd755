#include "windows/FailureReport.h"

#include "windows/Text.h"

#include <cstdio>
#include <windows.h>

void ReportCheckFailure(const std::string& why) {
    const std::string line = "The update check failed: " + why + "\n";
    const std::wstring wide = Widen(line);
    OutputDebugStringW(wide.c_str());
    // A console shows UTF-16 whatever its code page; a file or pipe gets
    // UTF-8. A program started from the desktop has no standard error, and the
    // C run-time then writes nothing.
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode)) {
        WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), nullptr, nullptr);
        return;
    }
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}
