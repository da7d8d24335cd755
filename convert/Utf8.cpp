/*
 * Converts between UTF-8 bytes and code points, cuts UTF-8 text without splitting a character, and
 * recognises invisible marks. Decoding whole text steps through it with the single-character
 * decoder, which alone decides what is well-formed, so one bad character means no result at all.
 * Nothing here keeps state.
 */
#include "convert/Utf8.h"

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

// `at` must be below text.size(), since the lead byte is read unchecked.
std::optional<std::pair<char32_t, std::size_t>> Utf8CharacterAt(std::string_view text,
                                                                std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80)
        return std::pair{char32_t{lead}, std::size_t{1}};
    // C0 and C1 could only begin overlong forms and bytes above F4 only values past U+10FFFF, so
    // neither is accepted as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() - at < length)
        return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[at + k]);
        if (!isContinuation(byte))
            return std::nullopt;
        // Each continuation byte adds six bits: E2 80 8E goes from 0x2 to 0x80 to 0x200E.
        c = c << 6 | (byte & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return std::nullopt;
    return std::pair{c, length};
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto character = Utf8CharacterAt(text, i);
        if (!character)
            return std::nullopt;
        result.push_back(character->first);
        i += character->second;
    }
    return result;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            result += static_cast<char>(0xC0 | c >> 6);
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC, for example, becomes E2 82 AC.
            result += static_cast<char>(0xE0 | c >> 12);
            result += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | c >> 18);
            result += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            result += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t length) {
    if (text.size() <= length)
        return text;
    // text[length] is the first byte cut off; if it continues a character, the cut moves back to
    // that character's lead. With 61 C3 A9 and a length of 2, A9 moves it to 1 and "a" is left.
    while (length > 0 && isContinuation(static_cast<unsigned char>(text[length])))
        --length;
    return text.substr(0, length);
}

bool IsFormatMark(char32_t c) {
    return c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF;
}
