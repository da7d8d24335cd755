// notification_shot PROGRAM OUTPUT.png
// Turns the program's automatic checks on with none made yet (its settings in
// the prefix's registry), starts PROGRAM --background, waits for the balloon
// of its icon in the notification area, and saves the part of the screen that
// shows the icon and the balloon to OUTPUT.png: the README's picture of the
// Windows notification. Then ends the program as its loop ends, which takes
// the icon away. Fails when no balloon came within 30 s.
#include "ScreenPicture.h"
#include "check/BuildSettings.h"
#include "windows/Text.h"

#include <algorithm>
#include <chrono>
#include <commctrl.h>
#include <iostream>
#include <string>
#include <windows.h>

namespace {

// A visible window of another process of the class, whose text starts with
// `prefix`, when one is given.
struct Search {
    std::wstring className;
    std::wstring prefix;
    HWND found = nullptr;
};

HWND shown(const std::wstring& className, const std::wstring& prefix = {}) {
    Search search{className, prefix};
    EnumWindows(
        [](HWND window, LPARAM found) {
            auto& search = *reinterpret_cast<Search*>(found);
            wchar_t name[64] = {};
            wchar_t text[300] = {};
            GetClassNameW(window, name, 64);
            if (name != search.className || !IsWindowVisible(window))
                return TRUE;
            SendMessageTimeoutW(window, WM_GETTEXT, 300, reinterpret_cast<LPARAM>(text), SMTO_BLOCK,
                                1000, nullptr);
            if (!std::wstring(text).starts_with(search.prefix))
                return TRUE;
            search.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::cerr << "usage: notification_shot PROGRAM OUTPUT.png\n";
        return 2;
    }
    const std::wstring settings =
        L"Software\\" + Widen(BuildSettings::kAuthor) + L"\\" + Widen(BuildSettings::kTitle);
    const DWORD on = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, settings.c_str(), L"AutomaticChecks", REG_DWORD, &on,
                    sizeof on);
    for (const wchar_t* value : {L"LastBackgroundCheck", L"SkippedVersion"})
        RegDeleteKeyValueW(HKEY_CURRENT_USER, settings.c_str(), value);

    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\" --background";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::cerr << "the program did not start\n";
        return 1;
    }
    HWND balloon = nullptr;
    const auto started = std::chrono::steady_clock::now();
    while (!(balloon = shown(TOOLTIPS_CLASSW, L"Version ")) &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
        Sleep(100);
    bool saved = false;
    if (balloon) {
        // The balloon's last repaint.
        Sleep(500);
        RECT area;
        GetWindowRect(balloon, &area);
        for (const wchar_t* tray : {L"__winex11_standalone_tray", L"Shell_TrayWnd"})
            if (const HWND window = shown(tray)) {
                RECT icons;
                GetWindowRect(window, &icons);
                UnionRect(&area, &area, &icons);
            }
        InflateRect(&area, 8, 8);
        area.left = std::max(area.left, 0L);
        area.top = std::max(area.top, 0L);
        saved = SaveScreenPicture(area, argv[2]);
    }
    PostThreadMessageW(process.dwThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10'000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!balloon) {
        std::cerr << "the program showed no balloon\n";
        return 1;
    }
    if (!saved)
        std::cerr << "the picture could not be saved\n";
    return saved ? 0 : 1;
}
