#include "windows/net/MessageWindow.h"

#include "check/HTTPError.h"
#include "windows/ErrorText.h"
#include "windows/Text.h"

HWND MakeMessageWindow(const wchar_t* className, WNDPROC procedure, void* owner) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = procedure;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = className;
    // A second registration of the class fails harmlessly.
    RegisterClassExW(&description);
    const HWND window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw EHTTPError(THTTPFailure::Other, "Windows cannot make the window " +
                                                  Narrow(className) + ": " +
                                                  ErrorWords(GetLastError()));
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return window;
}
