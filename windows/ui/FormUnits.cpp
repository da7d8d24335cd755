/*
 * Resizes a dialog and its controls by the ratio between the base units wanted and those its font
 * gives, then centres it on its monitor's work area. When the units already agree it returns early
 * and moves nothing.
 */
#include "windows/ui/FormUnits.h"

#include <cmath>

void PlaceAtFormUnits(HWND dialog) {
    // 4 by 8 dialog units span one base unit each way, so the mapped rectangle holds the font's
    // units in pixels. At 96 DPI, 6 by 12 gives 1 across and 13/12 down: a control at top 120 goes
    // to 130.
    RECT baseUnits{0, 0, 4, 8};
    MapDialogRect(dialog, &baseUnits);
    const UINT dpi = GetDpiForWindow(dialog);
    const double across = 6.0 * dpi / 96 / baseUnits.right;
    const double down = 13.0 * dpi / 96 / baseUnits.bottom;
    if (std::abs(across - 1) < 0.01 && std::abs(down - 1) < 0.01)
        return;
    for (HWND control = GetWindow(dialog, GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT)) {
        if (GetParent(control) != dialog)
            continue;
        RECT place;
        GetWindowRect(control, &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        MoveWindow(control, std::lround(place.left * across), std::lround(place.top * down),
                   std::lround((place.right - place.left) * across),
                   std::lround((place.bottom - place.top) * down), FALSE);
    }
    RECT client;
    GetClientRect(dialog, &client);
    // Only the client area is scaled; the frame is added afterwards, since borders and title do
    // not follow the font's units.
    RECT frame{0, 0, std::lround(client.right * across), std::lround(client.bottom * down)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)), dpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
