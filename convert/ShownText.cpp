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

std::string QuotedForShowing(std::string_view text) {
    constexpr std::size_t kQuotedBytes = 100;
    constexpr char kHex[] = "0123456789ABCDEF";
    const std::string_view quoted = text.substr(0, kQuotedBytes);
    std::string shown = "'";
    for (std::size_t at = 0; at < quoted.size();) {
        const auto character = Utf8CharacterAt(quoted, at);
        const std::size_t length = character ? character->second : 1;
        if (character && !IsUnshownCharacter(character->first) && character->first != U'\\' &&
            character->first != U'\'') {
            shown.append(quoted, at, length);
        } else {
            for (std::size_t i = at; i < at + length; ++i) {
                const auto byte = static_cast<unsigned char>(quoted[i]);
                shown += "\\x";
                shown += kHex[byte >> 4];
                shown += kHex[byte & 0xF];
            }
        }
        at += length;
    }
    return shown + (text.size() > kQuotedBytes ? "'..." : "'");
}
