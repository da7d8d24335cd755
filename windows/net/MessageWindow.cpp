/*
 * Routes posted objects and timer ticks to targets through a window and a table of numbers that
 * each thread has for itself. A target enters the table of the thread that constructs it, so it
 * must be used and destroyed there; Post alone may be called from elsewhere. The window procedure
 * looks the number up for each message, so a late one finds no target rather than a dangling
 * pointer.
 */
#include "windows/net/MessageWindow.h"

#include "check/HTTPError.h"
#include "windows/ErrorText.h"

#include <atomic>
#include <unordered_map>

namespace {

constexpr UINT kPostedMessage = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"UpdateCheckerMessages";

// The thread's window, destroyed as the thread ends.
struct ThreadWindow {
    HWND handle = nullptr;
    ~ThreadWindow() {
        if (handle)
            DestroyWindow(handle);
    }
};

thread_local ThreadWindow threadWindow;
thread_local std::unordered_map<UINT_PTR, MessageTarget*> targets;

MessageTarget* targetNumbered(UINT_PTR number) {
    const auto found = targets.find(number);
    return found == targets.end() ? nullptr : found->second;
}

} // namespace

MessageTarget::MessageTarget()
    : number_([] {
          // One counter serves all threads; the first target gets 1.
          static std::atomic<UINT_PTR> last{0};
          return ++last;
      }()) {
    targets.emplace(number_, this);
}

MessageTarget::~MessageTarget() {
    targets.erase(number_);
    // A target that never needed the window does not make one just to be destroyed.
    if (const HWND window = WindowIfMade())
        KillTimer(window, number_);
}

bool MessageTarget::Post(HWND window, UINT_PTR target, std::unique_ptr<TPosted> posted) {
    if (!PostMessageW(window, kPostedMessage, target, reinterpret_cast<LPARAM>(posted.get())))
        return false;
    // The receiving thread may have freed the object already; release only lets go of the pointer.
    posted.release();
    return true;
}

HWND MessageTarget::Window() {
    if (threadWindow.handle)
        return threadWindow.handle;
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &windowProc;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = kWindowClass;
    // A second registration of the class, by another thread, fails harmlessly.
    RegisterClassExW(&description);
    threadWindow.handle = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!threadWindow.handle)
        throw EHTTPError(THTTPFailure::Other,
                         "Windows cannot make a message window: " + ErrorWords(GetLastError()));
    return threadWindow.handle;
}

HWND MessageTarget::WindowIfMade() {
    return threadWindow.handle;
}

void MessageTarget::Delivered(std::unique_ptr<TPosted>) {}

void MessageTarget::TimerExpired() {}

LRESULT CALLBACK MessageTarget::windowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == kPostedMessage) {
        // Owned before the lookup, so that the object is freed even when no target is found.
        std::unique_ptr<TPosted> posted(reinterpret_cast<TPosted*>(lParam));
        if (MessageTarget* target = targetNumbered(wParam))
            target->Delivered(std::move(posted));
        return 0;
    }
    // A timer's id is its target's number; one whose target has gone is stopped, or it would go on
    // ticking.
    if (message == WM_TIMER) {
        if (MessageTarget* target = targetNumbered(wParam))
            target->TimerExpired();
        else
            KillTimer(window, wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
