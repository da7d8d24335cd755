#pragma once

#include <windows.h>

// A message-only window of the thread, of a class of its own whose window
// procedure is `procedure`, that keeps `owner` for it (GWLP_USERDATA). Raises
// EHTTPError when Windows cannot make one.
HWND MakeMessageWindow(const wchar_t* className, WNDPROC procedure, void* owner);

// What MakeMessageWindow's window keeps for its procedure.
template <typename Owner> Owner* OwnerOf(HWND window) {
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
