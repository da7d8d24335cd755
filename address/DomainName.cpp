#include "address/DomainName.h"

#include "address/AddressError.h"
#include "address/Punycode.h"
#include "address/SystemLabels.h"
#include "convert/Ascii.h"
#include "convert/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// A DNS name's limits, which no name lookup goes beyond.
constexpr std::size_t kMaxLabel = 63;
constexpr std::size_t kMaxName = 253;
constexpr std::string_view kAcePrefix = "xn--";

bool isOdd(char32_t c) {
    return c % 2 == 1;
}

// Lower-case letters that need no mapping, which every system and browser
// keeps as they are and converts alike: precomposed, in scripts written left
// to right, no deviation (U+00DF, U+03C2), no compatibility form.
bool isPlainLetter(char32_t c) {
    if (c >= 0xE0 && c <= 0xFF)
        return c != 0xF7; // Latin-1, without the division sign
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A: capitals and small letters alternate, with a shift
        // at U+0138; the ligature "ij", "l" with a middle dot, "'n" and the long
        // s are compatibility forms.
        if (c == 0x133 || c == 0x140 || c == 0x149 || c == 0x17F)
            return false;
        if (c <= 0x137)
            return isOdd(c);
        if (c == 0x138)
            return true;
        if (c <= 0x148)
            return !isOdd(c);
        if (c <= 0x177)
            return isOdd(c);
        return c == 0x17A || c == 0x17C || c == 0x17E;
    }
    if (c == 0x1A1 || c == 0x1B0) // Vietnamese's o and u with a horn
        return true;
    if ((c >= 0x1E01 && c <= 0x1E95) || (c >= 0x1EA1 && c <= 0x1EF9))
        return isOdd(c); // Latin Extended Additional
    if (c == 0x390 || (c >= 0x3AC && c <= 0x3CE))
        return c != 0x3C2; // Greek, without the final sigma
    if ((c >= 0x430 && c <= 0x45F) || c == 0x491)
        return true; // Cyrillic
    if ((c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC)
        return true; // Hiragana, Katakana and the prolonged sound mark
    return (c >= 0x4E00 && c <= 0x9FA5) || (c >= 0xAC00 && c <= 0xD7A3); // Han, Hangul
}

bool isAsciiLetterDigitOrHyphen(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

std::string codePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The label's ASCII form, as its system converts it and as browsers do.
std::string converted(std::u32string_view label) {
    if (label.size() > kMaxLabel)
        throw EAddressError("a label of the address's host is longer than 63 characters");
    for (const char32_t c : label)
        if (c >= 0x80 ? !isPlainLetter(c) : !isAsciiLetterDigitOrHyphen(c))
            throw EAddressError("the address's host holds " + codePoint(c) +
                                ", which the program does not convert to ASCII: it converts "
                                "lower-case letters of the Latin, Greek, Cyrillic, Han, kana and "
                                "Hangul scripts, digits and hyphens");
    if (label.front() == '-' || label.back() == '-' ||
        (label.size() >= 4 && label.substr(2, 2) == U"--"))
        throw EAddressError("a label of the address's host beyond ASCII begins or ends with a "
                            "hyphen, or has two in its third and fourth places");
    const std::optional<std::string> punycode = PunycodeEncoded(label);
    const std::string ascii = std::string(kAcePrefix) + punycode.value_or("");
    if (!punycode || ascii.size() > kMaxLabel)
        throw EAddressError("a label of the address's host is longer than 63 characters in ASCII");
    if (SystemLabelToAscii(label) != ascii)
        throw EAddressError("this system converts the address's host to ASCII otherwise than "
                            "browsers do");
    return ascii;
}

// An "xn--" label, which browsers take only as the Punycode of a label they
// would convert to it.
void checkAceLabel(std::string_view label) {
    if (label.size() > kMaxLabel)
        throw EAddressError("a label of the address's host is longer than 63 characters");
    const std::optional<std::u32string> decoded = PunycodeDecoded(label.substr(kAcePrefix.size()));
    if (!decoded || converted(*decoded) != label)
        throw EAddressError("the address's host has an \"xn--\" label that is not the ASCII form "
                            "of a name");
}

bool hasAceLabel(std::string_view name) {
    for (std::size_t start = 0;;) {
        if (name.substr(start).starts_with(kAcePrefix))
            return true;
        const std::size_t dot = name.find('.', start);
        if (dot == std::string_view::npos)
            return false;
        start = dot + 1;
    }
}

} // namespace

std::string DomainToAscii(std::string_view name) {
    // Most names are ASCII and need only their letters in lower case.
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string lower = AsciiLowerCase(name);
        if (!hasAceLabel(lower))
            return lower;
    }
    const std::optional<std::u32string> text = DecodeUtf8(name);
    if (!text)
        throw EAddressError("the address's host is not UTF-8 text");
    // Its ASCII form is no shorter; checked first, it bounds what the system converts.
    const auto tooLong = [] {
        return EAddressError("the address's host name is longer than 253 characters in ASCII");
    };
    if (text->size() > kMaxName)
        throw tooLong();
    std::string ascii;
    ascii.reserve(name.size());
    for (std::size_t start = 0; start <= text->size();) {
        const std::size_t dot = std::min(text->find(U'.', start), text->size());
        std::u32string label = text->substr(start, dot - start);
        for (char32_t& c : label)
            if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
        if (std::all_of(label.begin(), label.end(), [](char32_t c) { return c < 0x80; })) {
            const std::string plain = EncodeUtf8(label);
            if (plain.starts_with(kAcePrefix))
                checkAceLabel(plain);
            ascii += plain;
        } else {
            ascii += converted(label);
        }
        if (dot < text->size())
            ascii += '.';
        start = dot + 1;
    }
    if (ascii.size() > kMaxName)
        throw tooLong();
    return ascii;
}
