#pragma once

#include <string>
#include <string_view>

// The ASCII letters of the text in lower case; every other byte as it is.
std::string AsciiLowerCase(std::string_view text);

bool IsAsciiDigit(char c);
// Whether the text is one or more ASCII digits, and nothing else.
bool IsAsciiNumber(std::string_view text);

// The value of a hexadecimal digit, either case; -1 for any other character.
int HexDigitValue(char c);
