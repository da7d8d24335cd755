// The program's window template with no logic: the yardstick of the Windows
// start-up benchmark.
#include "resource.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

namespace {

INT_PTR CALLBACK bare(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return static_cast<int>(
        DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_FORM1), nullptr, &bare, 0));
}
