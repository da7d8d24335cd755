#pragma once

#include <string>
#include <string_view>

// Windows speaks UTF-16; the check's text is UTF-8.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
