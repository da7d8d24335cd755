#include "address/PercentEncoding.h"

#include "convert/Ascii.h"

#include <algorithm>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The byte of the escape at `at`, or -1 when no escape begins there.
int escapeAt(std::string_view text, std::size_t at) {
    if (text[at] != '%' || at + 2 >= text.size())
        return -1;
    const int high = HexDigitValue(text[at + 1]);
    const int low = HexDigitValue(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

void appendEscape(std::string& text, unsigned char byte) {
    text += '%';
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
}

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsAsciiDigit(static_cast<char>(c)) ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

std::string PercentEncoded(std::string_view text) {
    constexpr std::string_view kEncoded = " \"<>\\^`{|}";
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || kEncoded.find(static_cast<char>(c)) != std::string_view::npos ||
            (c == '%' && escapeAt(text, i) < 0))
            appendEscape(result, c);
        else
            result += static_cast<char>(c);
    }
    return result;
}

std::string PercentDecoded(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const int byte = escapeAt(text, i); byte >= 0) {
            plain += static_cast<char>(byte);
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

std::string NormalEscapes(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const int byte = escapeAt(text, i); byte >= 0) {
            if (isUnreserved(static_cast<unsigned char>(byte)))
                result += static_cast<char>(byte);
            else
                appendEscape(result, static_cast<unsigned char>(byte));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string WithoutDotSegments(std::string_view path) {
    std::string output;
    while (!path.empty()) {
        if (path.starts_with("/./")) {
            path.remove_prefix(2);
        } else if (path == "/.") {
            path = "/";
        } else if (path.starts_with("/../") || path == "/..") {
            path = path.size() == 3 ? std::string_view("/") : path.substr(3);
            output.erase(std::min(output.size(), output.rfind('/')));
        } else {
            const std::size_t next = std::min(path.find('/', 1), path.size());
            output += path.substr(0, next);
            path.remove_prefix(next);
        }
    }
    return output;
}
