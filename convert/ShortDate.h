#pragma once

#include "convert/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// A numeric short date format such as "d/M/yyyy", "M/d/yy", "dd.MM.yyyy" or
// "yyyy-MM-dd": one day, one month and one year field, each written with digits,
// and the literal text between them.
class TShortDateFormat {
public:
    // Gives nothing when the pattern is not made of day, month and year numbers
    // (a month name, a weekday, an era or a missing field).
    static std::optional<TShortDateFormat> FromPattern(std::string_view pattern);

    DateOrder order() const { return order_; }
    char separator() const { return separator_; }

    // The date part of the value in this format.
    std::string format(TDateTime value) const;

private:
    enum class Field { Day, Month, Year, Literal };
    struct Token {
        Field field;
        int width;
        std::string literal;
    };

    std::vector<Token> tokens_;
    DateOrder order_ = DateOrder::DayMonthYear;
    char separator_ = '/';
};

// The short date format in force and the year that dates without one fall into.
struct TDateSettings {
    TShortDateFormat format;
    int currentYear;
};

// Reads a date written in the short date format: two or three numbers in the
// format's order, separated by its date separator. Blanks may stand before each
// number and separator and after the date, and a trailing separator is allowed.
// Two numbers take the current year; a year of one or two digits is placed within
// 50 years before to 49 years after the current year. Raises EConvertError on any
// other text and on a date that does not exist.
TDateTime StrToDate(std::string_view text, const TDateSettings& settings);

std::string DateToStr(TDateTime value, const TDateSettings& settings);
