#include "publish/IsoDates.h"

#include "convert/Ascii.h"

#include <chrono>

TDateSettings IsoDates() {
    // A date written yyyy-MM-dd names its year; the current year is there only
    // because every reading of dates carries one.
    const std::chrono::year_month_day today{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    return {*TShortDateFormat::FromPattern("yyyy-MM-dd"), static_cast<int>(today.year())};
}

bool IsWrittenIso(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    return IsAsciiNumber(text.substr(0, 4)) && IsAsciiNumber(text.substr(5, 2)) &&
           IsAsciiNumber(text.substr(8, 2));
}
