// Date texts in several regional formats: reading fails only by EConvertError,
// gives an existing date, and a date with a four-digit year reads back as written.
#include "convert/ConvertError.h"
#include "convert/ShortDate.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Among them blank separators, two different separators, and the right-to-left
// marks and non-ASCII separators of some regions.
const std::array<const char*, 11> kPatterns{
    "d/M/yyyy",          "M/d/yy",   "dd.MM.yyyy", "yyyy-MM-dd", "dd/MM/yy",
    "d. M. yyyy",        "d M yyyy", "dd/MM yyyy", "yy. M. d.",  "d\u200F/M\u200F/yyyy",
    "d\u00B7M\u00B7yyyy"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const char* pattern = kPatterns[data[0] % kPatterns.size()];
    const int currentYear = 1 + (data[1] << 8 | data[2]) % 9999;
    const TDateSettings settings{*TShortDateFormat::FromPattern(pattern), currentYear};
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    TDateTime date;
    try {
        date = StrToDate(text, settings);
    } catch (const EConvertError&) {
        return 0;
    }
    const TCalendarDate calendar = DecodeDate(date);
    if (!IsValidDate(calendar.year, calendar.month, calendar.day))
        std::abort();
    if (std::string_view(pattern).find("yyyy") != std::string_view::npos &&
        StrToDate(DateToStr(date, settings), settings) != date)
        std::abort();
    return 0;
}
