#include "convert/ShownText.h"

bool IsUnshownCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::optional<char32_t> FirstUnshownCharacter(std::u32string_view text,
                                              std::u32string_view allowed) {
    for (const char32_t c : text)
        if (IsUnshownCharacter(c) && allowed.find(c) == std::u32string_view::npos)
            return c;
    return std::nullopt;
}
