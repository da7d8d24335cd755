#pragma once

#include <string>
#include <windows.h>

// Windows' own words for an error number, in UTF-8, without the line break
// they end in; empty when Windows has none. A module with messages of its own
// (winhttp.dll) is looked in before the system.
std::string ErrorWords(DWORD error, HMODULE messages = nullptr);
