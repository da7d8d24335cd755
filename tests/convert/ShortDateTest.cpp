/*
 * Checks reading and writing of short dates by a regional pattern. A pattern string becomes a
 * TShortDateFormat, which settingsFor joins with a fixed current year; StrToDate and DateToStr
 * then work from those settings. Tables cover accepted texts, refused texts and written output,
 * and separate tests cover the day count, the parsing of patterns and the round trip. Dates are
 * compared as day numbers, with EncodeDate as the yardstick, so its own test comes first.
 */
#include "convert/ShortDate.h"

#include "convert/ConvertError.h"

#include <gtest/gtest.h>

namespace {

// Fixed so that results do not depend on the clock. It fills in a missing year and places
// two-digit ones: with 2026, the rows below put 75 in 2075 but 76 in 1976.
constexpr int kCurrentYear = 2026;
// The short format of the Arabic locales: a right-to-left mark before each separator.
constexpr const char* kArabic = "d\u200F/M\u200F/yyyy";

// A pattern that does not parse is reported, but the test goes on with the ISO format: EXPECT_TRUE
// does not return, and an empty optional must not be dereferenced. The argument of value_or is
// evaluated on each call, so "yyyy-MM-dd" itself has to parse for any test using this helper.
TDateSettings settingsFor(const char* pattern) {
    const auto format = TShortDateFormat::FromPattern(pattern);
    EXPECT_TRUE(format.has_value()) << pattern;
    return {format.value_or(*TShortDateFormat::FromPattern("yyyy-MM-dd")), kCurrentYear};
}

TEST(DateTime, CountsDaysFromTheLastDayOf1899) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    const TCalendarDate date = DecodeDate(45000.75);
    EXPECT_EQ(date.year, 2023);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 15);
}

struct ReadCase {
    const char* pattern;
    const char* text;
    int year, month, day;
};

class StrToDateReads : public testing::TestWithParam<ReadCase> {};

TEST_P(StrToDateReads, GivesTheDate) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(StrToDate(c.text, settingsFor(c.pattern)), EncodeDate(c.year, c.month, c.day));
}

// Blanks around numbers and one trailing separator are accepted, and a quoted suffix in the
// pattern may be missing from the text. Without a year, the order of day and month still follows
// the pattern: "03-15" under yyyy-MM-dd is 15 March. A year written with four digits is literal,
// so 0024 is the year 24 while 24 is 2024. "2024-03-15" is read under day-first and month-first
// patterns too, even d-M-yyyy, where "12-03-2024" remains 12 March.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToDateReads,
    testing::Values(
        ReadCase{"d/M/yyyy", "15/3/2024", 2024, 3, 15},
        ReadCase{"d/M/yyyy", "  15 /  3 / 2024  ", 2024, 3, 15},
        ReadCase{"d/M/yyyy", "15/3/2024/", 2024, 3, 15},
        ReadCase{"d/M/yyyy", "15/3/2024 / ", 2024, 3, 15},
        ReadCase{"d/M/yyyy", "15/3", 2026, 3, 15}, ReadCase{"d/M/yyyy", "15/3/", 2026, 3, 15},
        ReadCase{"d/M/yyyy", "15/03/24", 2024, 3, 15}, ReadCase{"d/M/yyyy", "1/1/0", 2000, 1, 1},
        ReadCase{"d/M/yyyy", "1/1/75", 2075, 1, 1}, ReadCase{"d/M/yyyy", "1/1/76", 1976, 1, 1},
        ReadCase{"d/M/yyyy", "1/1/0024", 24, 1, 1}, ReadCase{"d/M/yyyy", "29/2/2024", 2024, 2, 29},
        ReadCase{"d/M/yyyy", "31/12/9999", 9999, 12, 31},
        ReadCase{"M/d/yyyy", "3/15/2024", 2024, 3, 15}, ReadCase{"M/d/yyyy", "3/15", 2026, 3, 15},
        ReadCase{"M/d/yy", "12/31/99", 1999, 12, 31},
        ReadCase{"dd.MM.yyyy", "15.03.2024", 2024, 3, 15},
        ReadCase{"dd.MM.yy", "15.03.24.", 2024, 3, 15},
        ReadCase{"d.MM.yy 'г'.", "15.03.24 г.", 2024, 3, 15},
        ReadCase{"d.MM.yy 'г'.", "15.03.24", 2024, 3, 15},
        ReadCase{"d/M/yyyy 'r.'", "15/3/2024 r.", 2024, 3, 15},
        ReadCase{"d. M. yyyy", "15. 3. 2024", 2024, 3, 15},
        ReadCase{"yyyy-MM-dd", "2024-03-15", 2024, 3, 15},
        ReadCase{"yyyy-MM-dd", "24-3-15", 2024, 3, 15},
        ReadCase{"yyyy-MM-dd", "03-15", 2026, 3, 15},
        ReadCase{"d/M/yyyy", "2024-03-15", 2024, 3, 15},
        ReadCase{"M/d/yy", "2024-03-15", 2024, 3, 15},
        ReadCase{"dd.MM.yyyy", "2024-03-15", 2024, 3, 15},
        ReadCase{"d-M-yyyy", "2024-03-15", 2024, 3, 15},
        ReadCase{"d-M-yyyy", "12-03-2024", 2024, 3, 12},
        // Arabic formats mark the separators right-to-left.
        ReadCase{kArabic, "15\u200F/3\u200F/2024", 2024, 3, 15},
        ReadCase{kArabic, "15/3/2024", 2024, 3, 15},
        ReadCase{"d/M/yyyy", "\u200E15/3/2024\u061C", 2024, 3, 15},
        ReadCase{"d M yyyy", "15 3 2024", 2024, 3, 15},
        ReadCase{"d M yyyy", " 15  3 2024 ", 2024, 3, 15},
        ReadCase{"d M yyyy", "15 3", 2026, 3, 15},
        ReadCase{"dd/MM yyyy", "15/03 2024", 2024, 3, 15},
        ReadCase{"d\u00B7M\u00B7yyyy", "15\u00B73\u00B72024", 2024, 3, 15}));

struct RejectCase {
    const char* pattern;
    const char* text;
};

class StrToDateRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(StrToDateRejects, RaisesConvertError) {
    EXPECT_THROW(StrToDate(GetParam().text, settingsFor(GetParam().pattern)), EConvertError);
}

// Tabs and line breaks do not count as blanks, and a second trailing separator is too many. The
// ISO form outside its own pattern needs full width: "2024-3-15" and "24-03-15" fail under
// d/M/yyyy. Directional marks alone do not separate numbers. Years run from 1 to 9999, and
// 99999999999, too big for 32 bits, must raise the same error. The last two rows hold a broken
// UTF-8 sequence and a full-width digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToDateRejects,
    testing::Values(RejectCase{"d/M/yyyy", ""}, RejectCase{"d/M/yyyy", "   "},
                    RejectCase{"d/M/yyyy", "15"}, RejectCase{"d/M/yyyy", "15/"},
                    RejectCase{"d/M/yyyy", "15-3-2024"}, RejectCase{"d/M/yyyy", "15/3/2024\n"},
                    RejectCase{"d/M/yyyy", "15/\n3/2024"}, RejectCase{"d/M/yyyy", "\t15/3/2024"},
                    RejectCase{"d/M/yyyy", "15/3/2024 x"}, RejectCase{"d/M/yyyy", "15//2024"},
                    RejectCase{"d/M/yyyy", "15/3/2024//"}, RejectCase{"d/M/yyyy", "1/2/3/4"},
                    RejectCase{"d/M/yyyy", "a/b/c"}, RejectCase{"d/M/yyyy", "+1/2/2024"},
                    RejectCase{"d/M/yyyy", "29/2/2023"}, RejectCase{"d/M/yyyy", "31/4/2024"},
                    RejectCase{"d/M/yyyy", "0/1/2024"}, RejectCase{"d/M/yyyy", "1/13/2024"},
                    RejectCase{"d/M/yyyy", "1/0/2024"}, RejectCase{"d/M/yyyy", "1/1/10000"},
                    RejectCase{"d/M/yyyy", "1/1/0000"}, RejectCase{"d/M/yyyy", "1/1/99999999999"},
                    RejectCase{"M/d/yyyy", "15/3/2024"}, RejectCase{"yyyy-MM-dd", "15-03-2024"},
                    RejectCase{"d/M/yyyy", "2024-3-15"}, RejectCase{"d/M/yyyy", "24-03-15"},
                    RejectCase{"d/M/yyyy", "2023-02-29"}, RejectCase{"d/M/yyyy", "2024-13-01"},
                    RejectCase{"d/M/yyyy", "2024-03-15x"}, RejectCase{"d/M/yyyy", "2024/03/15/"},
                    RejectCase{"d M yyyy", "15/3/2024"}, RejectCase{"d M yyyy", "1532024"},
                    RejectCase{kArabic, "15\u200F\u200F2024"},
                    RejectCase{"d/M/yyyy", "15\xC2/3/2024"},
                    RejectCase{"d/M/yyyy", "\xEF\xBC\x91/3/2024"}));

struct FormatCase {
    const char* pattern;
    const char* text;
};

class DateToStrWrites : public testing::TestWithParam<FormatCase> {};

// The added 0.75 must not show in the text. Day and month have one digit each, so that d and dd,
// or M and MM, give different results.
TEST_P(DateToStrWrites, FollowsThePattern) {
    const TDateTime date = EncodeDate(2024, 3, 5) + 0.75;
    EXPECT_EQ(DateToStr(date, settingsFor(GetParam().pattern)), GetParam().text);
}

// Two apostrophes stand for one, both inside quoted text, as in o'clock, and outside it, where
// they serve as the separator in 5'3'2024.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DateToStrWrites,
    testing::Values(FormatCase{"d/M/yyyy", "5/3/2024"}, FormatCase{"M/d/yy", "3/5/24"},
                    FormatCase{"dd/MM/yyyy", "05/03/2024"}, FormatCase{"dd.MM.yy", "05.03.24"},
                    FormatCase{"yyyy-MM-dd", "2024-03-05"}, FormatCase{"d. M. yyyy", "5. 3. 2024"},
                    FormatCase{kArabic, "5\u200F/3\u200F/2024"},
                    FormatCase{"d.MM.yy 'г'.", "5.03.24 г."},
                    FormatCase{"d/M/yyyy 'o''clock'", "5/3/2024 o'clock"},
                    FormatCase{"d''M''yyyy", "5'3'2024"}));

// Month and weekday names, a missing year, the order year-day-month, fields without separators, an
// unclosed quote and a stray letter are each turned down with an empty optional, not an exception.
TEST(ShortDateFormat, RejectsPatternsThatAreNotThreeNumbers) {
    for (const char* pattern : {"d MMM yyyy", "dddd, MMMM d, yyyy", "dd/MM", "yyyy/dd/MM",
                                "ddMMyyyy", "d/M/yyyy 'r.", "d/M/yyyy g", ""})
        EXPECT_FALSE(TShortDateFormat::FromPattern(pattern).has_value()) << pattern;
}

// Separators are compared as whole code points, with the right-to-left marks of the Arabic pattern
// already dropped. Each ASSERT_TRUE guards the dereferences after it.
TEST(ShortDateFormat, TakesOrderAndSeparatorFromThePattern) {
    const auto german = TShortDateFormat::FromPattern("dd.MM.yy");
    ASSERT_TRUE(german);
    EXPECT_EQ(german->order(), DateOrder::DayMonthYear);
    EXPECT_EQ(german->separators(), (std::array{U'.', U'.'}));
    const auto american = TShortDateFormat::FromPattern("M/d/yy");
    ASSERT_TRUE(american);
    EXPECT_EQ(american->order(), DateOrder::MonthDayYear);
    EXPECT_EQ(american->separators(), (std::array{U'/', U'/'}));
    const auto arabic = TShortDateFormat::FromPattern(kArabic);
    ASSERT_TRUE(arabic);
    EXPECT_EQ(arabic->separators(), (std::array{U'/', U'/'}));
    const auto blanks = TShortDateFormat::FromPattern("d M yyyy");
    ASSERT_TRUE(blanks);
    EXPECT_EQ(blanks->separators(), (std::array{U' ', U' '}));
    const auto mixed = TShortDateFormat::FromPattern("dd/MM yyyy");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->separators(), (std::array{U'/', U' '}));
    // Quoted text is not a separator.
    const auto quoted = TShortDateFormat::FromPattern("d'x'.M'y'.yyyy");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->separators(), (std::array{U'.', U'.'}));
    // The byte FF cannot occur in UTF-8, so the pattern is refused although its fields are fine.
    EXPECT_FALSE(TShortDateFormat::FromPattern("d/M/yyyy\xFF").has_value());
}

TEST(ShortDate, ReadsBackWhatItWrites) {
    for (const char* pattern : {"d/M/yyyy", "M/d/yy", "dd.MM.yyyy", "yyyy-MM-dd"}) {
        const TDateSettings settings = settingsFor(pattern);
        // Both years must lie within the two-digit window around kCurrentYear, because M/d/yy
        // writes 1999 as 99 and has to read it back as 1999. A date in 1950 would not survive that
        // pattern.
        for (const TDateTime date : {EncodeDate(1999, 12, 31), EncodeDate(2026, 2, 28)})
            EXPECT_EQ(StrToDate(DateToStr(date, settings), settings), date) << pattern;
    }
}

} // namespace
