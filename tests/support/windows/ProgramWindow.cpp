/*
 * Starts a program, polls the desktop until that process shows its main window, then reads texts
 * from the window and shuts it down. The constructor fills process_ and then window_, and the
 * other methods work from these two. The destructor goes through close() first, so force is used
 * only on what is still running after it.
 */
#include "tests/support/windows/ProgramWindow.h"

#include "windows/Text.h"
#include "windows/ui/resource.h"

namespace {

struct Search {
    DWORD process;
    HWND window = nullptr;
};

BOOL CALLBACK findWindow(HWND window, LPARAM found) {
    auto* search = reinterpret_cast<Search*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The process may own further top-level windows; one without this control, or not yet shown,
    // is passed over.
    if (process == search->process && IsWindowVisible(window) &&
        GetDlgItem(window, IDC_LABELEDEDIT4)) {
        search->window = window;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

} // namespace

ProgramWindow::ProgramWindow(const std::wstring& program) {
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_))
        return;
    Search search{process_.dwProcessId};
    // Looked for every millisecond: the start-up benchmark times the wait.
    const ULONGLONG deadline = GetTickCount64() + 30'000;
    while (!search.window && GetTickCount64() < deadline) {
        EnumWindows(&findWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.window)
            Sleep(1);
    }
    window_ = search.window;
}

ProgramWindow::~ProgramWindow() {
    // The handle is null when the start failed, so nothing is left to end.
    if (!process_.hProcess)
        return;
    close();
    TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

std::string ProgramWindow::text(int control) const {
    wchar_t text[4096] = L"";
    // A program that hangs costs 5 s here and gives an empty text, as the buffer starts out empty.
    SendMessageTimeoutW(control ? GetDlgItem(window_, control) : window_, WM_GETTEXT,
                        std::size(text), reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000, nullptr);
    return Narrow(text);
}

DWORD ProgramWindow::close() {
    if (IsWindow(window_))
        PostMessageW(window_, WM_CLOSE, 0, 0);
    DWORD code = 1;
    if (WaitForSingleObject(process_.hProcess, 10'000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process_.hProcess, &code);
    return code;
}
