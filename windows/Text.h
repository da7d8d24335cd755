#pragma once

#include <string>
#include <string_view>
#include <windows.h>

// Windows speaks UTF-16; the check's text is UTF-8.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The text of a window or control of this process.
std::wstring WindowText(HWND window);
