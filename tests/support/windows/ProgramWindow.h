#pragma once

#include <string>
#include <windows.h>

// The program started as the user starts it, and its window once it shows.
class ProgramWindow {
public:
    // Starts PROGRAM and waits up to 30 s for its window; window() is null when
    // none came.
    explicit ProgramWindow(const std::wstring& program);
    // Closes the window as the user does, if still open, and ends the process.
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    HWND window() const { return window_; }
    HANDLE process() const { return process_.hProcess; }
    // The text of the window (0) or of one of its controls.
    std::string text(int control = 0) const;
    // Closes the window and gives the program's exit code; 1 when it did not end.
    DWORD close();

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};
