#include "check/DownloadName.h"

#include "convert/Ascii.h"
#include "convert/Utf8.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kMaxLength = 200;
// What follows the last dot is a type's extension only when it is this short,
// dot included: a longer one may be cut like the rest of the name.
constexpr std::size_t kMaxExtensionLength = 16;

// Unicode's default ignorable code points: they show nothing, yet may turn
// what follows them around or hide where one word ends.
bool showsNothing(char32_t c) {
    static constexpr std::array<std::pair<char32_t, char32_t>, 17> kRanges{{
        {0x00AD, 0x00AD},
        {0x034F, 0x034F},
        {0x061C, 0x061C},
        {0x115F, 0x1160},
        {0x17B4, 0x17B5},
        {0x180B, 0x180F},
        {0x200B, 0x200F},
        {0x202A, 0x202E},
        {0x2060, 0x206F},
        {0x3164, 0x3164},
        {0xFE00, 0xFE0F},
        {0xFEFF, 0xFEFF},
        {0xFFA0, 0xFFA0},
        {0xFFF0, 0xFFF8},
        {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A},
        {0xE0000, 0xE0FFF},
    }};
    return std::any_of(kRanges.begin(), kRanges.end(),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// Characters no name should hold: controls (C0, DEL and C1), line and
// paragraph separators, and what Windows reserves, folder separators among it.
bool isReserved(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c < 0x80 &&
            std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos);
}

// The segment as UTF-8, with what shows nothing dropped, and "_" for each
// character no name should hold and each byte of no character.
std::string visibleCharacters(std::string_view segment) {
    std::string kept;
    kept.reserve(segment.size());
    for (std::size_t at = 0; at < segment.size();) {
        const auto character = Utf8CharacterAt(segment, at);
        if (!character) {
            kept += '_';
            ++at;
            continue;
        }
        const auto [c, length] = *character;
        if (isReserved(c))
            kept += '_';
        else if (!showsNothing(c))
            kept += segment.substr(at, length);
        at += length;
    }
    return kept;
}

std::string withoutDotsAndBlanksAround(std::string_view text) {
    const std::size_t start = text.find_first_not_of(". ");
    if (start == std::string_view::npos)
        return {};
    return std::string(text.substr(start, text.find_last_not_of(". ") - start + 1));
}

bool isCompression(std::string_view extension) {
    static constexpr std::array<std::string_view, 9> kCompressions{"gz",   "bz2", "xz", "zst", "lz",
                                                                   "lzma", "lz4", "z",  "br"};
    const std::string lower = AsciiLowerCase(extension);
    return std::find(kCompressions.begin(), kCompressions.end(), lower) != kCompressions.end();
}

// Where the name's extension begins: at its last dot, or, for a compressed
// tar archive, at ".tar" ("x.tar.gz"), which browsers keep with the rest of
// the extension. The name's length when it has none: no dot, a leading one
// only, or one too long to be a type's.
std::size_t extensionStart(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxExtensionLength)
        return name.size();
    if (dot > 4 && AsciiLowerCase(name.substr(dot - 4, 4)) == ".tar" &&
        isCompression(name.substr(dot + 1)))
        return dot - 4;
    return dot;
}

// The name with `mark` before its extension, at most kMaxLength bytes: a
// longer one loses the end of its stem. A cut leaves no dot or blank at the
// end.
std::string fitted(std::string_view name, std::string_view mark) {
    const std::size_t at = extensionStart(name);
    const std::string_view extension = name.substr(at);
    const std::string_view stem =
        Utf8Prefix(name.substr(0, at), kMaxLength - mark.size() - extension.size());
    return withoutDotsAndBlanksAround(std::string(stem).append(mark).append(extension));
}

bool isDeviceName(std::string_view name) {
    // Windows reads the name up to its first dot, without the blanks before it.
    std::string_view stem = name.substr(0, name.find('.'));
    stem = stem.substr(0, stem.find_last_not_of(' ') + 1);
    const std::string lower = AsciiLowerCase(stem);
    static constexpr std::array<std::string_view, 6> kDevices{"con", "prn",    "aux",
                                                              "nul", "conin$", "conout$"};
    if (std::find(kDevices.begin(), kDevices.end(), lower) != kDevices.end())
        return true;
    if (!lower.starts_with("com") && !lower.starts_with("lpt"))
        return false;
    const std::string_view number = std::string_view(lower).substr(3);
    // Windows reserves the superscript digits one to three (¹ ² ³) too.
    static constexpr std::array<std::string_view, 3> kSuperscripts{"\xC2\xB9", "\xC2\xB2",
                                                                   "\xC2\xB3"};
    return (number.size() == 1 && IsAsciiDigit(number[0])) ||
           std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

} // namespace

std::string SafeFileName(std::string_view segment) {
    const std::string name = fitted(withoutDotsAndBlanksAround(visibleCharacters(segment)), "");
    if (name.empty())
        return "download";
    return isDeviceName(name) ? fitted("_" + name, "") : name;
}

std::string NumberedFileName(std::string_view name, int n) {
    return fitted(name, " (" + std::to_string(n) + ")");
}
