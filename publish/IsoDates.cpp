#include "publish/IsoDates.h"

#include "convert/Ascii.h"

TDateSettings IsoDates() {
    return {*TShortDateFormat::FromPattern("yyyy-MM-dd"), 2026};
}

bool IsWrittenIso(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    return IsAsciiNumber(text.substr(0, 4)) && IsAsciiNumber(text.substr(5, 2)) &&
           IsAsciiNumber(text.substr(8, 2));
}
