/*
 * Escapes and unescapes bytes as "%" and two hexadecimal digits, working on single bytes without
 * regard to the characters they form.
 */
#include "address/PercentEncoding.h"

#include "convert/Ascii.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// "%" is in none of these sets, so "%20" is not escaped a second time.
std::string_view encodedBy(TEncodeSet set) {
    switch (set) {
    case TEncodeSet::Fragment:
        return " \"<>`";
    case TEncodeSet::Query:
        return " \"#<>'";
    case TEncodeSet::Path:
        return " \"#<>?^`{}";
    case TEncodeSet::UserInfo:
        break;
    }
    return " \"#<>?^`{}/:;=@[\\]|";
}

// The byte of the escape at `at`, or -1 when no escape begins there.
int escapeAt(std::string_view text, std::size_t at) {
    // An escape cut short by the end of the text, such as "%4", is none.
    if (text[at] != '%' || at + 2 >= text.size())
        return -1;
    const int high = HexDigitValue(text[at + 1]);
    const int low = HexDigitValue(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

std::string PercentEncoded(std::string_view text, TEncodeSet set) {
    const std::string_view encoded = encodedBy(set);
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes beyond ASCII are escaped one by one, so the UTF-8 for U+00E9 becomes "%C3%A9".
        if (byte < 0x20 || byte > 0x7E || encoded.find(c) != std::string_view::npos) {
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 15];
        } else {
            result += c;
        }
    }
    return result;
}

std::string PercentDecoded(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const int byte = escapeAt(text, i); byte >= 0) {
            plain += static_cast<char>(byte);
            // With the loop's own step this passes the whole escape, and the decoded byte is not
            // read again: "%2541" gives "%41".
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}
