#include "convert/ShortDate.h"

#include "convert/ConvertError.h"

#include <cstddef>

namespace {

[[noreturn]] void fail(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid date");
}

// Walks a date text by the rules of StrToDate.
class DateScanner {
public:
    DateScanner(std::string_view text, char separator) : text_(text), separator_(separator) {}

    struct Number {
        int value;
        int digits;
    };

    std::optional<Number> number() {
        skipBlanks();
        Number n{0, 0};
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            n.value = n.value * 10 + (text_[pos_] - '0');
            ++n.digits;
            ++pos_;
            if (n.value > 9999)
                return std::nullopt;
        }
        if (n.digits == 0)
            return std::nullopt;
        return n;
    }

    bool separator() {
        const std::size_t before = pos_;
        skipBlanks();
        if (separator_ == ' ')
            return pos_ > before;
        if (pos_ < text_.size() && text_[pos_] == separator_) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool atEnd() {
        skipBlanks();
        return pos_ == text_.size();
    }

private:
    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }

    std::string_view text_;
    char separator_;
    std::size_t pos_ = 0;
};

int windowedYear(DateScanner::Number year, int currentYear) {
    if (year.digits > 2)
        return year.value;
    int result = currentYear / 100 * 100 + year.value;
    if (result < currentYear - 50)
        result += 100;
    else if (result > currentYear + 49)
        result -= 100;
    return result;
}

std::string padded(int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

} // namespace

std::optional<TShortDateFormat> TShortDateFormat::FromPattern(std::string_view pattern) {
    TShortDateFormat result;
    std::vector<Field> fieldOrder;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) {
            if (c == '\'')
                return std::nullopt;
            if (!result.tokens_.empty() && result.tokens_.back().field == Field::Literal)
                result.tokens_.back().literal.append(run, c);
            else
                result.tokens_.push_back({Field::Literal, 0, std::string(run, c)});
        } else {
            Field field;
            if (c == 'd' && run <= 2)
                field = Field::Day;
            else if (c == 'M' && run <= 2)
                field = Field::Month;
            else if (c == 'y' && run <= 4)
                field = Field::Year;
            else
                return std::nullopt;
            fieldOrder.push_back(field);
            result.tokens_.push_back({field, static_cast<int>(run), {}});
        }
        i += run;
    }

    using enum Field;
    if (fieldOrder == std::vector{Day, Month, Year})
        result.order_ = DateOrder::DayMonthYear;
    else if (fieldOrder == std::vector{Month, Day, Year})
        result.order_ = DateOrder::MonthDayYear;
    else if (fieldOrder == std::vector{Year, Month, Day})
        result.order_ = DateOrder::YearMonthDay;
    else
        return std::nullopt;

    // The separator is the first mark between the first two fields; blanks around
    // it are allowed anyway.
    std::string between;
    for (std::size_t i = 1; i < result.tokens_.size() && result.tokens_[i].field == Literal; ++i)
        between += result.tokens_[i].literal;
    const std::size_t mark = between.find_first_not_of(' ');
    if (between.empty())
        return std::nullopt;
    result.separator_ = mark == std::string::npos ? ' ' : between[mark];
    return result;
}

std::string TShortDateFormat::format(TDateTime value) const {
    const TCalendarDate date = DecodeDate(value);
    std::string text;
    for (const Token& token : tokens_) {
        switch (token.field) {
        case Field::Day:
            text += padded(date.day, token.width);
            break;
        case Field::Month:
            text += padded(date.month, token.width);
            break;
        case Field::Year:
            text += token.width <= 2 ? padded(date.year % 100, 2) : padded(date.year, 4);
            break;
        case Field::Literal:
            text += token.literal;
            break;
        }
    }
    return text;
}

TDateTime StrToDate(std::string_view text, const TDateSettings& settings) {
    DateScanner scan(text, settings.format.separator());
    const auto first = scan.number();
    if (!first || !scan.separator())
        fail(text);
    const auto second = scan.number();
    if (!second)
        fail(text);

    std::optional<DateScanner::Number> third;
    if (!scan.atEnd()) {
        if (!scan.separator())
            fail(text);
        if (!scan.atEnd()) {
            third = scan.number();
            if (!third)
                fail(text);
            if (!scan.atEnd() && !(scan.separator() && scan.atEnd()))
                fail(text);
        }
    }

    int year = settings.currentYear;
    int month = 0;
    int day = 0;
    const DateOrder order = settings.format.order();
    if (!third) {
        if (order == DateOrder::DayMonthYear) {
            day = first->value;
            month = second->value;
        } else {
            month = first->value;
            day = second->value;
        }
    } else if (order == DateOrder::DayMonthYear) {
        day = first->value;
        month = second->value;
        year = windowedYear(*third, settings.currentYear);
    } else if (order == DateOrder::MonthDayYear) {
        month = first->value;
        day = second->value;
        year = windowedYear(*third, settings.currentYear);
    } else {
        year = windowedYear(*first, settings.currentYear);
        month = second->value;
        day = third->value;
    }

    if (!IsValidDate(year, month, day))
        fail(text);
    return EncodeDate(year, month, day);
}

std::string DateToStr(TDateTime value, const TDateSettings& settings) {
    return settings.format.format(value);
}
