// show_probe PROGRAM
// Starts PROGRAM, waits for its window, and prints what the window shows of the
// program itself (its caption, version and address), one line each; then
// closes the window as the user does and gives the program's exit code, or 1
// when no window came.
#include "windows/Text.h"
#include "windows/ui/resource.h"

#include <iostream>
#include <string>
#include <windows.h>

namespace {

struct Search {
    DWORD process;
    HWND window = nullptr;
};

BOOL CALLBACK findWindow(HWND window, LPARAM found) {
    auto* search = reinterpret_cast<Search*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && IsWindowVisible(window) &&
        GetDlgItem(window, IDC_LABELEDEDIT4)) {
        search->window = window;
        return FALSE;
    }
    return TRUE;
}

std::string textOf(HWND control) {
    wchar_t text[1024] = L"";
    SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                        nullptr);
    return Narrow(text);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::cerr << "usage: show_probe PROGRAM\n";
        return 2;
    }
    std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::cerr << "cannot start the program: error " << GetLastError() << "\n";
        return 1;
    }
    Search search{process.dwProcessId};
    for (int tries = 0; tries < 300 && !search.window; ++tries) {
        Sleep(100);
        EnumWindows(&findWindow, reinterpret_cast<LPARAM>(&search));
    }
    DWORD code = 1;
    if (search.window) {
        std::cout << textOf(search.window) << "\n"
                  << textOf(GetDlgItem(search.window, IDC_LABELEDEDIT4)) << "\n"
                  << textOf(GetDlgItem(search.window, IDC_LABELEDEDIT5)) << "\n";
        PostMessageW(search.window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process.hProcess, 10'000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
    } else {
        std::cerr << "the program showed no window\n";
    }
    TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
