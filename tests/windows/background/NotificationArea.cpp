#include "NotificationArea.h"

#include "windows/Text.h"

#include <commctrl.h>

bool ShellShowsBalloon(const std::wstring& text) {
    struct Search {
        std::wstring text;
        bool found = false;
    } search{text};
    // Dispatching between tries lets this thread's own windows go on handling messages during the
    // wait, which sleeps ten seconds in all before it gives up.
    for (int tries = 0; tries < 100 && !search.found; ++tries) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        EnumWindows(
            [](HWND window, LPARAM found) {
                auto& search = *reinterpret_cast<Search*>(found);
                wchar_t name[64] = {};
                wchar_t shown[300] = {};
                GetClassNameW(window, name, 64);
                if (std::wstring(name) == TOOLTIPS_CLASSW && IsWindowVisible(window))
                    SendMessageTimeoutW(window, WM_GETTEXT, 300, reinterpret_cast<LPARAM>(shown),
                                        SMTO_BLOCK, 1000, nullptr);
                // A match must stop the enumeration at once, or the next window would overwrite
                // it.
                search.found = shown == search.text;
                return search.found ? FALSE : TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        Sleep(100);
    }
    return search.found;
}

namespace {

// The menu this thread has open, as the menu itself reports it: its window,
// shown, which holds the menu. Other programs, and other tests run beside
// this one, may have menus of their own open on the same desktop.
HWND openMenuOfThisThread() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) != L"#32768" || !IsWindowVisible(window) ||
                !SendMessageW(window, MN_GETHMENU, 0, 0))
                return TRUE;
            reinterpret_cast<Search*>(found)->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

std::vector<std::string> PickFromMenu(std::optional<int> downs) {
    // Run from a timer of this thread, which only the menu's own loop runs
    // while the menu is up.
    const HWND menuWindow = openMenuOfThisThread();
    if (!menuWindow) {
        // Whatever menu the thread may have ends, so that the test fails
        // rather than waits.
        EndMenu();
        return {};
    }
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    std::vector<std::string> items;
    for (int item = 0; item < GetMenuItemCount(menu); ++item) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(item), text, 64, MF_BYPOSITION);
        items.push_back(Narrow(text));
    }
    for (int down = 0; down < downs.value_or(0); ++down)
        PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menuWindow, WM_KEYDOWN, downs ? VK_RETURN : VK_ESCAPE, 0);
    return items;
}
