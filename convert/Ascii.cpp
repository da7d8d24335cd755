/*
 * Tests and converts characters by comparing them with ASCII ranges, so the C locale has no
 * influence and the bytes of other UTF-8 characters match nothing.
 */
#include "convert/Ascii.h"

#include <algorithm>

std::string AsciiLowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiNumber(std::string_view text) {
    // all_of is true for an empty text, hence the separate test.
    return !text.empty() && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

int HexDigitValue(char c) {
    if (IsAsciiDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
