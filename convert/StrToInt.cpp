/*
 * Parses from left to right: blanks are dropped, a hexadecimal prefix selects one digit loop, and
 * otherwise an optional sign and decimal digits feed another. Every refusal quotes the caller's
 * whole text, not the part still unread.
 */
#include "convert/StrToInt.h"

#include "convert/Ascii.h"
#include "convert/ConvertError.h"
#include "convert/ShownText.h"

#include <string>

namespace {

[[noreturn]] void fail(std::string_view text) {
    throw EConvertError(QuotedForShowing(text) + " is not a valid integer value");
}

std::size_t hexPrefixLength(std::string_view s) {
    if (s.starts_with("0x") || s.starts_with("0X"))
        return 2;
    if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X'))
        return 1;
    return 0;
}

} // namespace

std::int32_t StrToInt(std::string_view text) {
    std::string_view s = text;
    while (s.starts_with(' '))
        s.remove_prefix(1);

    if (const std::size_t prefix = hexPrefixLength(s); prefix != 0) {
        s.remove_prefix(prefix);
        if (s.empty())
            fail(text);
        std::uint64_t value = 0;
        for (char c : s) {
            const int digit = HexDigitValue(c);
            if (digit < 0)
                fail(text);
            value = value * 16 + static_cast<unsigned>(digit);
            // Checked after each digit, so the value is below 2^32 before the next multiplication
            // and cannot overflow 64 bits, however long the text.
            if (value > 0xFFFFFFFFu)
                fail(text);
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (s.starts_with('+') || s.starts_with('-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        fail(text);
    // The negative side reaches one further: "-2147483648" passes, its digits held as a positive
    // 64-bit value until the end, while "2147483648" fails.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            fail(text);
        value = value * 10 + (c - '0');
        if (value > limit)
            fail(text);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}
