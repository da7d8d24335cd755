/*
 * Reads and writes short dates by a regional pattern. FromPattern turns the pattern into tokens
 * for writing, and into a field order, two separators and skipped literals for reading. format
 * walks the tokens. StrToDate cleans the text, scans it with DateScanner and puts the numbers in
 * the format's order, then falls back to the ISO form, and raises EConvertError when neither fits.
 */
#include "convert/ShortDate.h"

#include "convert/ConvertError.h"
#include "convert/ShownText.h"
#include "convert/Utf8.h"

#include <algorithm>
#include <cstddef>

namespace {

[[noreturn]] void fail(std::string_view text) {
    throw EConvertError(QuotedForShowing(text) + " is not a valid date");
}

bool isBlank(char32_t c) {
    return c == U' ';
}

// Walks a date text, format marks taken out, by the rules of StrToDate.
class DateScanner {
public:
    explicit DateScanner(std::u32string text) : text_(std::move(text)) {}

    // The digit count is kept beside the value because windowedYear treats "24" and "0024"
    // differently.
    struct Number {
        int value;
        int digits;
    };

    std::optional<Number> number() {
        skipBlanks();
        Number n{0, 0};
        while (pos_ < text_.size() && text_[pos_] >= U'0' && text_[pos_] <= U'9') {
            n.value = n.value * 10 + static_cast<int>(text_[pos_] - U'0');
            ++n.digits;
            ++pos_;
            // Tested after each digit, so a long run of digits is refused before the value can
            // overflow an int. Leading zeros do not count against it.
            if (n.value > 9999)
                return std::nullopt;
        }
        if (n.digits == 0)
            return std::nullopt;
        return n;
    }

    bool separator(char32_t separator) {
        const std::size_t before = pos_;
        skipBlanks();
        // A blank separator needs at least one blank. For any other, blanks before it are skipped
        // here and blanks after it by the next number().
        if (isBlank(separator))
            return pos_ > before;
        if (pos_ < text_.size() && text_[pos_] == separator) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Only blanks are left; reads none of them, so that they can still be the
    // separator of a blank-separated format.
    bool atEnd() const {
        std::size_t end = pos_;
        while (end < text_.size() && isBlank(text_[end]))
            ++end;
        return end == text_.size();
    }

private:
    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
    }

    std::u32string text_;
    std::size_t pos_ = 0;
};

// The text as the scanner reads it: without format marks, and without the
// format's quoted literals.
std::u32string readable(std::u32string text, const std::vector<std::u32string>& skipped) {
    std::erase_if(text, IsFormatMark);
    // Each literal is removed wherever it occurs in the text, not only where the pattern has it.
    // The search resumes at the same position, because erasing moves the rest of the text there.
    for (const std::u32string& literal : skipped)
        for (std::size_t at = text.find(literal); at != std::u32string::npos;
             at = text.find(literal, at))
            text.erase(at, literal.size());
    return text;
}

// Puts a year of one or two digits between 50 years before the current one and 49 after. In 2024,
// "73" stays 2073, while "80" first gives 2080, which is past 2073, and becomes 1980. Three digits
// or more are taken as written.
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

// Adds zeros but never cuts: 5 at width 2 is "05", and 12 at width 1 is still "12".
std::string padded(int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

} // namespace

std::optional<TShortDateFormat> TShortDateFormat::FromPattern(std::string_view pattern) {
    const std::optional<std::u32string> characters = DecodeUtf8(pattern);
    if (!characters)
        return std::nullopt;
    const std::u32string& text = *characters;
    TShortDateFormat result;
    std::vector<Field> fieldOrder;
    std::array<std::u32string, 2> between; // what stands between the fields, unquoted
    // Joins neighbouring literals into one token for writing. For reading, quoted text goes to the
    // skipped list, and unquoted text counts only after the first or second field, so what stands
    // before the first field or after the third is written but not required.
    const auto addLiteral = [&](const std::u32string& literal, bool quoted) {
        if (!result.tokens_.empty() && result.tokens_.back().field == Field::Literal)
            result.tokens_.back().literal += EncodeUtf8(literal);
        else
            result.tokens_.push_back({Field::Literal, 0, EncodeUtf8(literal)});
        if (quoted)
            result.skipped_.push_back(literal);
        else if (fieldOrder.size() == 1 || fieldOrder.size() == 2)
            between[fieldOrder.size() - 1] += literal;
    };
    // The loop has no step of its own: each branch moves i past what it used.
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = text[i];
        if (c == U'\'') {
            // Text in quotes is shown as it stands and skipped when reading, as
            // the "г" after a Bulgarian year; two quotes are one quote.
            if (i + 1 < text.size() && text[i + 1] == U'\'') {
                addLiteral(U"'", false);
                i += 2;
                continue;
            }
            std::u32string quoted;
            std::size_t end = i + 1;
            // Stops with end on the closing quote; a quote that is never closed makes the whole
            // pattern invalid.
            for (;; ++end) {
                if (end == text.size())
                    return std::nullopt;
                if (text[end] != U'\'')
                    quoted += text[end];
                else if (end + 1 < text.size() && text[end + 1] == U'\'')
                    quoted += text[++end];
                else
                    break;
            }
            // Keeps empty literals out of the skipped list: readable would find one again and
            // again and never finish.
            if (!quoted.empty())
                addLiteral(quoted, true);
            i = end + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < text.size() && text[i + run] == c)
            ++run;
        const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        if (!letter) {
            addLiteral(std::u32string(run, c), false);
        } else {
            Field field;
            // Longer runs, such as "MMM" or "dddd", are refused, as are all other ASCII letters.
            if (c == U'd' && run <= 2)
                field = Field::Day;
            else if (c == U'M' && run <= 2)
                field = Field::Month;
            else if (c == U'y' && run <= 4)
                field = Field::Year;
            else
                return std::nullopt;
            fieldOrder.push_back(field);
            result.tokens_.push_back({field, static_cast<int>(run), {}});
        }
        i += run;
    }

    using enum Field;
    // Comparing the whole list also refuses a pattern in which a field is missing or repeated.
    if (fieldOrder == std::vector{Day, Month, Year})
        result.order_ = DateOrder::DayMonthYear;
    else if (fieldOrder == std::vector{Month, Day, Year})
        result.order_ = DateOrder::MonthDayYear;
    else if (fieldOrder == std::vector{Year, Month, Day})
        result.order_ = DateOrder::YearMonthDay;
    else
        return std::nullopt;

    // Blanks around a separator are allowed anyway, and marks are not read.
    for (std::size_t gap = 0; gap < between.size(); ++gap) {
        // Without unquoted text between two fields, as in "ddMMyyyy", reading could not tell where
        // one number ends.
        if (between[gap].empty())
            return std::nullopt;
        const auto mark = std::find_if(between[gap].begin(), between[gap].end(),
                                       [](char32_t c) { return !isBlank(c) && !IsFormatMark(c); });
        // For "d. M. yyyy" both gaps hold ". ", so the separator is the full stop. A gap with
        // nothing but blanks or marks is read as a blank.
        result.separators_[gap] = mark == between[gap].end() ? U' ' : *mark;
    }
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
            // Patterns "y" and "yy" give two digits, so 2005 is "05"; longer ones give four.
            text += token.width <= 2 ? padded(date.year % 100, 2) : padded(date.year, 4);
            break;
        case Field::Literal:
            text += token.literal;
            break;
        }
    }
    return text;
}

namespace {

// The date in the format's own order; nothing when the text is not one.
std::optional<TDateTime> shortDate(std::string_view text, const TDateSettings& settings) {
    const std::optional<std::u32string> characters = DecodeUtf8(text);
    if (!characters)
        return std::nullopt;
    DateScanner scan(readable(*characters, settings.format.skipped()));
    const auto [firstSeparator, secondSeparator] = settings.format.separators();
    const auto first = scan.number();
    if (!first || !scan.separator(firstSeparator))
        return std::nullopt;
    const auto second = scan.number();
    if (!second)
        return std::nullopt;

    std::optional<DateScanner::Number> third;
    // Two numbers are enough; the year is then the current one.
    if (!scan.atEnd()) {
        if (!scan.separator(secondSeparator))
            return std::nullopt;
        // The second separator may also end a date without a year, so "5.3." reads like "5.3" in a
        // format with full stops.
        if (!scan.atEnd()) {
            third = scan.number();
            if (!third)
                return std::nullopt;
            // One more separator may follow the third number, as in "5.3.2024.", but nothing
            // except blanks after it.
            if (!scan.atEnd() && !(scan.separator(secondSeparator) && scan.atEnd()))
                return std::nullopt;
        }
    }

    int year = settings.currentYear;
    int month = 0;
    int day = 0;
    const DateOrder order = settings.format.order();
    // Without a year, only the order of day and month matters, and the two other orders both put
    // the month first.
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

    // The scanner lets any number up to 9999 through as a day or month, so the check has to come
    // before EncodeDate, which expects a valid date.
    if (!IsValidDate(year, month, day))
        return std::nullopt;
    return EncodeDate(year, month, day);
}

// A date in ISO 8601's calendar form, yyyy-MM-dd, which reads alike in every
// regional format; nothing when the text is not one.
std::optional<TDateTime> isoDate(std::string_view text) {
    const auto digits = [text](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // Comes before any call of digits, which indexes the text without checking its length. Exactly
    // ten bytes are accepted, so blanks around the date are not.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto year = digits(0, 4);
    const auto month = digits(5, 2);
    const auto day = digits(8, 2);
    if (!year || !month || !day || !IsValidDate(*year, *month, *day))
        return std::nullopt;
    return EncodeDate(*year, *month, *day);
}

} // namespace

TDateTime StrToDate(std::string_view text, const TDateSettings& settings) {
    if (const auto date = shortDate(text, settings))
        return *date;
    // In a day-first format separated by "-", "2024-03-05" gives day 2024, which is no valid date,
    // so the text is read here instead.
    if (const auto date = isoDate(text))
        return *date;
    fail(text);
}

std::string DateToStr(TDateTime value, const TDateSettings& settings) {
    return settings.format.format(value);
}
