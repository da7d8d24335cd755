/*
 * Tests and rewrites text byte by byte by ASCII value, whatever the locale, so the bytes of UTF-8
 * characters beyond ASCII pass through unchanged.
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

std::string AsciiControlsEscaped(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would be taken for controls.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F && c != '\\') {
            shown.push_back(c);
            continue;
        }
        shown += "\\x";
        // High half first: a line feed, 0x0A, becomes \x0A.
        shown.push_back(kDigits[byte >> 4]);
        shown.push_back(kDigits[byte & 0xF]);
    }
    return shown;
}
