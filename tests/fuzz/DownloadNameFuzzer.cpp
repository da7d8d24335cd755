// The last segment of a download's address, any bytes: the name made of it
// keeps its promises. It is UTF-8, of 1 to 200 bytes, with nothing that shows
// nothing, no character a folder or Windows takes amiss, no dot or blank at
// either end, no device's name; made safe again, it stays as it is; and its
// numbered names keep to the same length.
#include "check/DownloadName.h"
#include "convert/Ascii.h"
#include "convert/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool promise) {
    if (!promise)
        std::abort();
}

bool isSafe(char32_t c) {
    return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0x2028 && c != 0x2029 &&
           !IsFormatMark(c) &&
           std::u32string_view(U"<>:\"/\\|?*").find(c) == std::u32string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view segment(reinterpret_cast<const char*>(data), size);
    const std::string name = SafeFileName(segment);
    require(!name.empty() && name.size() <= 200);
    const auto characters = DecodeUtf8(name);
    require(characters.has_value());
    for (const char32_t c : *characters)
        require(isSafe(c));
    for (const char end : {name.front(), name.back()})
        require(end != '.' && end != ' ');
    // Windows reads a device's name up to the first dot, without blanks before it.
    std::string stem = AsciiLowerCase(name.substr(0, name.find('.')));
    stem.erase(stem.find_last_not_of(' ') + 1);
    require(stem != "con" && stem != "nul" && stem != "aux" && stem != "prn");
    require(!(stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
              IsAsciiDigit(stem[3])));
    require(SafeFileName(name) == name);
    for (const int n : {1, 1000}) {
        const std::string numbered = NumberedFileName(name, n);
        require(numbered.size() <= 200 && DecodeUtf8(numbered).has_value());
        require(SafeFileName(numbered) == numbered);
    }
    return 0;
}
