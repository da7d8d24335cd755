#pragma once

#include "convert/DateTime.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// A numeric short date format such as "d/M/yyyy", "M/d/yy", "dd.MM.yyyy",
// "yyyy-MM-dd", "d M yyyy" or "d.MM.yy 'г'.": one day, one month and one year
// field, each written with ASCII digits, and the literal text around them. Text
// in quotes is shown as written and skipped when reading. Patterns and dates are
// UTF-8; format marks (such as the right-to-left marks of Arabic formats) are
// shown as the pattern has them and ignored when reading.
class TShortDateFormat {
public:
    // Gives nothing when the pattern is not made of day, month and year numbers
    // (a month name, a weekday, an era or a missing field) or is not UTF-8.
    static std::optional<TShortDateFormat> FromPattern(std::string_view pattern);

    DateOrder order() const { return order_; }
    // What separates the first field from the second, and the second from the
    // third: the first character between them that is neither a blank nor a
    // format mark nor quoted, or a blank when there is none. Most formats use one separator
    // twice; a few use two ("dd/MM yyyy").
    const std::array<char32_t, 2>& separators() const { return separators_; }

    // The quoted literals, which reading skips.
    const std::vector<std::u32string>& skipped() const { return skipped_; }

    // The date part of the value in this format.
    std::string format(TDateTime value) const;

private:
    enum class Field { Day, Month, Year, Literal };
    struct Token {
        Field field;
        int width;
        std::string literal; // UTF-8
    };

    std::vector<Token> tokens_;
    std::vector<std::u32string> skipped_;
    DateOrder order_ = DateOrder::DayMonthYear;
    std::array<char32_t, 2> separators_{U'/', U'/'};
};

// The short date format in force and the year that dates without one fall into.
struct TDateSettings {
    TShortDateFormat format;
    int currentYear;
};

// Reads a date written in the short date format: two or three numbers in the
// format's order, separated by its separators. Blanks may stand before each
// number and separator and after the date, and a trailing separator is allowed.
// Format marks anywhere are ignored; text that is not UTF-8 is no date.
// Two numbers take the current year; a year of one or two digits is placed within
// 50 years before to 49 years after the current year. A text the format does not
// read may be an ISO 8601 date, yyyy-MM-dd (four-digit year, two-digit month and
// day), which reads alike in every format, so that one file serves readers in
// every region. Raises EConvertError on any other text and on a date that does
// not exist.
TDateTime StrToDate(std::string_view text, const TDateSettings& settings);

std::string DateToStr(TDateTime value, const TDateSettings& settings);
