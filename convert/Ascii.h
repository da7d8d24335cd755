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

// The text as a line of standard error shows it: each ASCII control character
// (a NUL, a line feed, an escape) and each backslash written as \xHH, so that
// what follows stays on the line and on the terminal as it is.
std::string AsciiControlsEscaped(std::string_view text);
