// A program of the window kind that reads one of the program's settings and
// ends: the yardstick of a start at log-on whose check is not due.
#include "check/BuildSettings.h"
#include "windows/Text.h"

#include <string>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring key =
        L"Software\\" + Widen(BuildSettings::kAuthor) + L"\\" + Widen(BuildSettings::kTitle);
    DWORD on = 0;
    DWORD size = sizeof on;
    RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"AutomaticChecks", RRF_RT_REG_DWORD, nullptr, &on,
                 &size);
    return static_cast<int>(on);
}
