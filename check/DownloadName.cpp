#include "check/DownloadName.h"

#include "convert/Ascii.h"

#include <array>

namespace {

constexpr std::size_t kMaxLength = 200;

bool isReserved(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
           std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
}

bool isDeviceName(std::string_view name) {
    // Windows reserves the name whatever extension follows it.
    const std::string stem = AsciiLowerCase(name.substr(0, name.find('.')));
    static constexpr std::array<std::string_view, 4> kDevices{"con", "prn", "aux", "nul"};
    for (const std::string_view device : kDevices)
        if (stem == device)
            return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// Cut to at most `length` bytes, not inside a character's UTF-8 bytes.
std::string cutAt(std::string text, std::size_t length) {
    if (text.size() <= length)
        return text;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    text.resize(length);
    return text;
}

std::string_view withoutDotsAndBlanksAround(std::string_view text) {
    const std::size_t start = text.find_first_not_of(". ");
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(". ") - start + 1);
}

} // namespace

std::string SafeFileName(std::string_view segment) {
    std::string name;
    name.reserve(segment.size());
    for (const char c : segment)
        name += isReserved(c) ? '_' : c;
    name = cutAt(std::string(withoutDotsAndBlanksAround(name)), kMaxLength);
    // A cut may leave a trailing dot or blank.
    name = std::string(withoutDotsAndBlanksAround(name));
    if (name.empty())
        return "download";
    return isDeviceName(name) ? "_" + name : name;
}

std::string NumberedFileName(const std::string& name, int n) {
    const std::size_t dot = name.rfind('.');
    const std::size_t stemEnd = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stemEnd) + " (" + std::to_string(n) + ")" + name.substr(stemEnd);
}
