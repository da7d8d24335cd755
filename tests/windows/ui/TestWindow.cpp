/*
 * Builds a window on registry keys of its own and drives it from the test's thread by posting
 * messages and dispatching them. Pump empties the queue once, and PumpUntil repeats it until a
 * condition holds; the key helpers post, then pump. Later leaves its action in a map by timer id,
 * for whichever message loop runs when the timer falls due.
 */
#include "TestWindow.h"

#include <map>

namespace {

std::wstring uniqueKey() {
    return L"Software\\UpdateCheckerTests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64());
}

} // namespace

TestWindow::TestWindow(const Maker& make)
    : key(uniqueKey()), keys{key + L"\\Settings", key + L"\\Run", key + L"\\RunApproval"},
      form_(make([this](HWND, const std::wstring& url) { opened.push_back(url); }, keys)) {}

// The window goes first, so that it is closed before its keys are deleted and before the quit
// message is taken off the queue.
TestWindow::~TestWindow() {
    form_.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    // The window posts the end of the program's loop as it closes.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

std::string TextOf(HWND control) {
    return Narrow(WindowText(control));
}

// "a\r\nb" gives two lines, "a\r\n" gives "a" and an empty one, and an empty text gives none.
std::vector<std::string> LogOf(TForm1& form) {
    const std::string text = TextOf(form.Memo1);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}

void Pump(TForm1& form) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Posted again so that an outer loop still sees the end.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        // An earlier message may have destroyed the window.
        if (IsWindow(form.Handle) && form.PreTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool PumpUntil(TForm1& form, const std::function<bool()>& done, std::chrono::milliseconds atMost) {
    const auto deadline = std::chrono::steady_clock::now() + atMost;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Pump(form);
        // Wakes after 10 ms even without a message, since `done` may depend on another thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void PressAlt(TForm1& form, wchar_t letter) {
    const HWND focus = GetFocus() ? GetFocus() : form.Handle;
    // Bit 29: Alt is down.
    PostMessageW(focus, WM_SYSCHAR, letter, 1 << 29);
    Pump(form);
}

void PressKey(TForm1& form, WPARAM key, HWND to) {
    const HWND focus = to ? to : GetFocus() ? GetFocus() : form.Handle;
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    // Repeat count 1; bits 30 and 31 mark a key that was down and is released.
    PostMessageW(focus, WM_KEYUP, key, 1u | (3u << 30));
    Pump(form);
}

namespace {

std::map<UINT_PTR, std::function<void()>>& pending() {
    static std::map<UINT_PTR, std::function<void()>> actions;
    return actions;
}

void CALLBACK runPending(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    // Taken out before it runs, as the action may itself call Later.
    const auto action = std::move(pending()[timer]);
    pending().erase(timer);
    action();
}

} // namespace

void Later(std::chrono::milliseconds after, std::function<void()> action) {
    const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(after.count()), &runPending);
    pending()[timer] = std::move(action);
}

HWND MessageBoxOf(HWND owner) {
    for (int tries = 0; tries < 100; ++tries) {
        HWND box = nullptr;
        // Each search resumes after the last box found, passing over other owners' dialogs.
        while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)))
            if (GetWindow(box, GW_OWNER) == owner && IsWindowVisible(box))
                return box;
        Sleep(10);
    }
    return nullptr;
}
