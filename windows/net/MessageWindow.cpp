#include "windows/net/MessageWindow.h"

#include "check/HTTPError.h"
#include "windows/ErrorText.h"
#include "windows/ThisModule.h"

#include <atomic>
#include <unordered_map>

namespace {

constexpr UINT kPostedMessage = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"UpdateCheckerMessages";

// The thread's window and its targets. The thread holds them by a plain
// pointer, and a thread that ends before the program does frees them itself
// (EndThread): with MinGW-w64's threads, a thread_local object that has a
// destructor has its memory freed before the destructor runs, which then
// writes into the heap.
struct ThreadWindow {
    HWND handle = nullptr;
    std::unordered_map<UINT_PTR, MessageTarget*> targets;
};

thread_local ThreadWindow* threadWindow = nullptr;

ThreadWindow& thisThread() {
    if (!threadWindow)
        threadWindow = new ThreadWindow;
    return *threadWindow;
}

MessageTarget* targetNumbered(UINT_PTR number) {
    if (!threadWindow)
        return nullptr;
    const auto found = threadWindow->targets.find(number);
    return found == threadWindow->targets.end() ? nullptr : found->second;
}

} // namespace

MessageTarget::MessageTarget()
    : number_([] {
          static std::atomic<UINT_PTR> last{0};
          return ++last;
      }()) {
    thisThread().targets.emplace(number_, this);
}

MessageTarget::~MessageTarget() {
    if (!threadWindow)
        return;
    threadWindow->targets.erase(number_);
    if (const HWND window = WindowIfMade())
        KillTimer(window, number_);
}

void MessageTarget::EndThread() {
    if (!threadWindow)
        return;
    if (threadWindow->handle)
        DestroyWindow(threadWindow->handle);
    delete threadWindow;
    threadWindow = nullptr;
}

bool MessageTarget::Post(HWND window, UINT_PTR target, std::unique_ptr<TPosted> posted) {
    if (!PostMessageW(window, kPostedMessage, target, reinterpret_cast<LPARAM>(posted.get())))
        return false;
    // The receiving thread may have freed the object already; release only lets go of the pointer.
    posted.release();
    return true;
}

HWND MessageTarget::Window() {
    ThreadWindow& thread = thisThread();
    if (thread.handle)
        return thread.handle;
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = &windowProc;
    // The module's own class: a host with a class of that name, from code
    // built from the same sources (the program itself), keeps its own.
    description.hInstance = ThisModule();
    description.lpszClassName = kWindowClass;
    // A second registration of the class, by another thread, fails harmlessly.
    RegisterClassExW(&description);
    thread.handle = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ThisModule(), nullptr);
    if (!thread.handle)
        throw EHTTPError(THTTPFailure::Other,
                         "Windows cannot make a message window: " + ErrorWords(GetLastError()));
    return thread.handle;
}

HWND MessageTarget::WindowIfMade() {
    return threadWindow ? threadWindow->handle : nullptr;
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
