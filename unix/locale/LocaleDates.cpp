#include "unix/locale/LocaleDates.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace {

TShortDateFormat isoFormat() {
    return *TShortDateFormat::FromPattern("yyyy-MM-dd");
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string DateLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return "C";
}

std::optional<std::string> PatternOfStrftime(std::string_view format) {
    std::string pattern;
    std::string literal;
    // Literal text goes as it is, quoted where a letter in it would be a field.
    const auto endLiteral = [&] {
        bool letters = false;
        for (const char c : literal)
            letters = letters || isAsciiLetter(c);
        if (letters)
            pattern += '\'';
        pattern += literal;
        if (letters)
            pattern += '\'';
        literal.clear();
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            if (c == '\'')
                literal += "''";
            else
                literal += c;
            continue;
        }
        if (++i == format.size())
            return std::nullopt;
        // "%-d": glibc's number without padding.
        const bool unpadded = format[i] == '-';
        if (unpadded && ++i == format.size())
            return std::nullopt;
        const char* field = nullptr;
        switch (format[i]) {
        case 'd':
            field = unpadded ? "d" : "dd";
            break;
        case 'e':
            field = "d";
            break;
        case 'm':
            field = unpadded ? "M" : "MM";
            break;
        // The year is shown whole, as the window shows it in most regions
        // (en_GB's C library data says %y where Qt's says yyyy): a date the
        // log shows must not read alike in two centuries. Reading takes two
        // digits as ever.
        case 'y':
            field = "yyyy";
            break;
        case 'Y':
            field = "yyyy";
            break;
        case 'D':
            field = "MM/dd/yyyy";
            break;
        case 'F':
            field = "yyyy-MM-dd";
            break;
        case '%':
            literal += '%';
            continue;
        default:
            // A name, the locale's own digits (%O), an era (%E) or a time.
            return std::nullopt;
        }
        endLiteral();
        pattern += field;
    }
    endLiteral();
    return pattern;
}

TShortDateFormat LocaleShortDate(const std::string& name) {
    if (name == "C" || name == "POSIX" || name.starts_with("C."))
        return isoFormat();
    const locale_t locale = ::newlocale(LC_TIME_MASK, name.c_str(), locale_t(0));
    if (!locale)
        return isoFormat();
    const std::optional<std::string> pattern = PatternOfStrftime(::nl_langinfo_l(D_FMT, locale));
    ::freelocale(locale);
    if (pattern)
        if (auto format = TShortDateFormat::FromPattern(*pattern))
            return *format;
    return isoFormat();
}
