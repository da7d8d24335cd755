/*
 * Converts one label to its ASCII form with the system's IdnToAscii, by way of UTF-16.
 */
#include "address/SystemLabels.h"

#include <windows.h>

std::optional<std::string> SystemLabelToAscii(std::u32string_view label) {
    std::wstring wide;
    for (char32_t c : label) {
        if (c >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, giving 0xD83D and
            // 0xDE00.
            c -= 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (c >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
    }
    wchar_t ascii[256];
    const int length =
        IdnToAscii(0, wide.data(), static_cast<int>(wide.size()), ascii, std::size(ascii));
    // Zero means the label was refused or did not fit.
    if (length <= 0)
        return std::nullopt;
    std::string converted;
    for (int i = 0; i < length; ++i) {
        if (ascii[i] >= 0x80)
            return std::nullopt;
        converted += static_cast<char>(ascii[i]);
    }
    return converted;
}
