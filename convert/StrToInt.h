#pragma once

#include <cstdint>
#include <string_view>

// Converts text to a signed 32-bit integer by the rules users of the program's
// update-information files have always relied on: leading blanks (not tabs) are
// skipped, then either an optional sign and decimal digits, or hexadecimal digits
// after "$", "x", "X", "0x" or "0X". Anything else, empty text and trailing
// characters included, raises EConvertError, as do decimal values outside the
// signed 32-bit range and hexadecimal values wider than 32 bits (which wrap into
// the signed range, so "$FFFFFFFF" is -1).
std::int32_t StrToInt(std::string_view text);
