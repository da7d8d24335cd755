/*
 * Checks the conversion of text to a 32-bit signed integer, in decimal or in hexadecimal after $,
 * x or 0x. One table lists texts with their values, the other texts that must raise EConvertError.
 */
#include "convert/StrToInt.h"

#include "convert/ConvertError.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct Accepted {
    const char* text;
    std::int32_t value;
};

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, GivesTheValue) {
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// Hexadecimal fills all 32 bits and is read as two's complement, so $FFFFFFFF is -1, while decimal
// stops at 2147483647. Leading blanks are skipped.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntAccepts,
    testing::Values(Accepted{"0", 0}, Accepted{"15", 15}, Accepted{"007", 7}, Accepted{"   42", 42},
                    Accepted{"+7", 7}, Accepted{"-1", -1},
                    Accepted{"2147483647", std::numeric_limits<std::int32_t>::max()},
                    Accepted{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                    Accepted{"$FF", 255}, Accepted{"x10", 16}, Accepted{"X10", 16},
                    Accepted{"0x1f", 31}, Accepted{"0XFF", 255}, Accepted{" $a", 10},
                    Accepted{"$FFFFFFFF", -1},
                    Accepted{"0x80000000", std::numeric_limits<std::int32_t>::min()}));

class StrToIntRejects : public testing::TestWithParam<const char*> {};

TEST_P(StrToIntRejects, RaisesConvertError) {
    EXPECT_THROW(StrToInt(GetParam()), EConvertError);
}

// Blanks are refused at the end, and a tab even at the start. A sign does not go with a
// hexadecimal prefix, and 0x100000000 needs a 33rd bit.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntRejects,
                         testing::Values("", " ", "\t1", "1 ", "1\n", "+", "-", "1a", "1.0",
                                         "2147483648", "-2147483649", "99999999999999999999", "0x",
                                         "$", "-$1", "+0x1", "0x-1", "0x100000000", "$1FFFFFFFF",
                                         "0x 1", "１"));

} // namespace
