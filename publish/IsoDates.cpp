#include "publish/IsoDates.h"

TDateSettings IsoDates() {
    return {*TShortDateFormat::FromPattern("yyyy-MM-dd"), 2026};
}

bool IsWrittenIso(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}
