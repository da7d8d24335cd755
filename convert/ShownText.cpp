/*
 * Tests characters by code-point range, and builds on that one test both a search through decoded
 * text and a replacement that works on raw UTF-8 bytes.
 */
#include "convert/ShownText.h"

#include "convert/Utf8.h"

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

std::string WithUnshownReplaced(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto character = Utf8CharacterAt(text, at);
        if (character && !IsUnshownCharacter(character->first)) {
            shown.append(text, at, character->second);
            at += character->second;
        } else {
            shown += "\xEF\xBF\xBD";
            // A malformed byte is stepped over alone, so decoding resumes at the very next byte:
            // 41 FF 42 becomes "A", one U+FFFD and "B".
            at += character ? character->second : 1;
        }
    }
    return shown;
}
