#include "windows/FailureReport.h"

#include "windows/Text.h"

#include <cstdio>
#include <windows.h>

void WriteDiagnostic(const std::string& line) {
    const std::string text = line + "\n";
    const std::wstring wide = Widen(text);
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
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}
